#pragma once

#include <string>
#include <string_view>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextRenderer.h"

namespace eng {

// A sprite whose picture is its text, drawn in the label's font, size and colour. The
// picture is redrawn whenever something that shows changes, and the content size is the
// picture's: the text's own size with free dimensions, the dimensions when they are set.
// A label always builds; text that cannot be drawn gives an empty picture (and a log line).
class Label : public Sprite {
  public:
    static Ptr<Label> create(std::string_view text, std::string_view fontName, float fontSize);
    // With a box: width 0 never wraps, height 0 fits the lines.
    static Ptr<Label> create(std::string_view text, std::string_view fontName, float fontSize,
                             Size dimensions, TextHAlignment hAlign = TextHAlignment::Left,
                             TextVAlignment vAlign = TextVAlignment::Top);
    std::string_view className() const override { return "Label"; }

    void setString(std::string_view text);
    const std::string& string() const { return text_; }
    void setFontName(std::string_view fontName);
    const std::string& fontName() const { return style_.fontName; }
    // Clamped to [kMinFontSize, kMaxFontSize], with a log line when it had to be.
    void setFontSize(float size);
    float fontSize() const { return style_.fontSize; }
    // The text's colour. The node's own tint stays white, so the picture carries the colour.
    void setColor(Color3 color) override;
    Color3 textColor() const { return textColor_; }
    // 0 leaves a side free.
    void setDimensions(float width, float height);
    Size dimensions() const { return {style_.width, style_.height}; }
    void setAlignment(TextHAlignment hAlign);
    void setAlignment(TextHAlignment hAlign, TextVAlignment vAlign);
    TextHAlignment hAlignment() const { return style_.hAlign; }
    TextVAlignment vAlignment() const { return style_.vAlign; }

    // The width of the text on one line at the current size, whatever the dimensions:
    // shrink to fit with setFontSize(fontSize() * room / singleLineWidth()).
    float singleLineWidth() const;
    int lineCount() const { return static_cast<int>(layout_.lines.size()); }
    const TextLayout& layout() const { return layout_; }

  protected:
    Label() = default;

  private:
    void relayout();
    void recolor();

    std::string text_;
    TextStyle style_;
    Color3 textColor_ = colors::kWhite;
    TextLayout layout_;
    TextCoverage coverage_;
};

}  // namespace eng

/*
 * Turns text into a sprite's picture in three stages: layout, coverage, then colour. The setters
 * return early when the value is unchanged; otherwise they rerun the stages from the first one
 * affected, so a colour change reuses the stored coverage.
 */
#include "engine/scene/Label.h"

#include <cmath>

#include "engine/render/Texture.h"

namespace eng {
namespace {

// NaN, infinite, zero and negative sides all become 0, which leaves that side free.
float sanitizeSide(float side) {
    return std::isfinite(side) && side > 0 ? side : 0.0f;
}

}  // namespace

Ptr<Label> Label::create(std::string_view text, std::string_view fontName, float fontSize) {
    return create(text, fontName, fontSize, Size{});
}

Ptr<Label> Label::create(std::string_view text, std::string_view fontName, float fontSize,
                         Size dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    Ptr<Label> label(new Label());
    label->init();
    label->text_ = std::string(text);
    label->style_.fontName = std::string(fontName);
    label->style_.fontSize = clampFontSize(fontSize);
    label->style_.width = sanitizeSide(dimensions.width);
    label->style_.height = sanitizeSide(dimensions.height);
    label->style_.hAlign = hAlign;
    label->style_.vAlign = vAlign;
    // The fields above are set directly, not through the setters, so the text is laid out just
    // once.
    label->relayout();
    return label;
}

void Label::setString(std::string_view text) {
    if (text == text_) return;
    text_ = std::string(text);
    relayout();
}

void Label::setFontName(std::string_view fontName) {
    if (fontName == style_.fontName) return;
    style_.fontName = std::string(fontName);
    relayout();
}

void Label::setFontSize(float size) {
    // Clamped before the comparison, so repeating an out-of-range size does not lay the text out
    // again.
    size = clampFontSize(size);
    if (size == style_.fontSize) return;
    style_.fontSize = size;
    relayout();
}

void Label::setColor(Color3 color) {
    if (color == textColor_) return;
    textColor_ = color;
    recolor();  // same ink, new colour: no need to lay out again
}

void Label::setDimensions(float width, float height) {
    // Cleaned before the comparison: setDimensions(-5, 0) on a label with free sides becomes (0,
    // 0) and returns without a new layout.
    width = sanitizeSide(width);
    height = sanitizeSide(height);
    if (width == style_.width && height == style_.height) return;
    style_.width = width;
    style_.height = height;
    relayout();
}

void Label::setAlignment(TextHAlignment hAlign) {
    setAlignment(hAlign, style_.vAlign);
}

void Label::setAlignment(TextHAlignment hAlign, TextVAlignment vAlign) {
    if (hAlign == style_.hAlign && vAlign == style_.vAlign) return;
    style_.hAlign = hAlign;
    style_.vAlign = vAlign;
    relayout();
}

float Label::singleLineWidth() const {
    // Without a wrap width the layout already holds the answer; with one, lines may have been
    // broken, so the text is measured afresh.
    if (style_.width <= 0) return layout_.widestLine;
    return measureSingleLineWidth(text_, style_.fontName, style_.fontSize);
}

void Label::relayout() {
    layout_ = layoutText(text_, style_);
    coverage_ = rasterizeText(layout_);
    recolor();
}

void Label::recolor() {
    // Lines of no width (empty lines) still give the label their height.
    Image picture = coverage_.empty() ? Image(layout_.width, layout_.height)
                                      : colorizeText(coverage_, textColor_);
    setTexture(Texture::create(std::move(picture), ""));
}

}  // namespace eng

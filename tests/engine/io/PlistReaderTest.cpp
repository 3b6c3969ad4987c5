/*
 * Feeds property list XML to the reader and checks both outcomes: good text becomes a typed value
 * tree, and bad text becomes an error with file, line and message. Apart from the last test, which
 * writes real files and goes through readPlist and FileLookup, the tests hand a string straight to
 * parsePlist. The plist() helper wraps bodies in a fixed prologue, so the expected line numbers
 * depend on its exact layout. Numbers, base64 and broken documents are table-driven, while single
 * tests cover structure, text, typed getters and the depth limit. Where log output is checked, the
 * test::LogCapture is created before the parse that writes it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/io/FileLookup.h"
#include "engine/io/Plist.h"
#include "engine/io/PlistReader.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Adds a newline after the body as well as the prologue before it. A body that already ends in a
// newline therefore puts </plist> one line further down. Changing the number of newlines in the
// prologue shifts the line numbers expected of documents built here.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

// Uses EXPECT rather than ASSERT because a fatal assertion can't leave a function that returns a
// value. On failure the caller gets a default PlistValue and goes on, so the error text is printed
// here and an absent value is never dereferenced.
PlistValue parseOk(const std::string& text) {
    PlistResult result = parsePlist(text, "test.plist");
    EXPECT_TRUE(result.ok()) << result.error.describe();
    return result.ok() ? std::move(*result.value) : PlistValue();
}

TEST(PlistReader, ReadsEveryValueKindInDocumentOrder) {
    const PlistValue root = parseOk(plist(R"(<dict>
    <key>name</key><string>Rouge &amp; Noir</string>
    <key>count</key><integer>-42</integer>
    <key>scale</key><real>0.125</real>
    <key>visible</key><true/>
    <key>hidden</key><false/>
    <key>blob</key><data>
        SGVs
        bG8=
    </data>
    <key>created</key><date>2024-01-31T23:59:59Z</date>
    <key>list</key><array><integer>1</integer><string>two</string></array>
    <key>empty</key><dict/>
</dict>)"));
    ASSERT_TRUE(root.isDict());
    // The comparison is ordered: a dict that sorted its keys would put "blob" first and fail here.
    EXPECT_EQ(root.keys(), (std::vector<std::string>{"name", "count", "scale", "visible", "hidden",
                                                     "blob", "created", "list", "empty"}));
    EXPECT_EQ(root.getString("name"), "Rouge & Noir");
    // The kind is checked apart from the number because getInteger also accepts a real, so the
    // getter alone wouldn't show that <integer> stayed an integer.
    EXPECT_EQ(root.find("count")->kind(), PlistValue::Kind::Integer);
    EXPECT_EQ(root.getInteger("count"), -42);
    EXPECT_EQ(root.find("scale")->kind(), PlistValue::Kind::Real);
    EXPECT_EQ(root.getReal("scale"), 0.125);
    EXPECT_TRUE(root.getBool("visible"));
    // The fallback is the opposite of the stored value, so false can only have come from the
    // document and not from a failed lookup.
    EXPECT_FALSE(root.getBool("hidden", true));
    ASSERT_TRUE(root.find("blob")->asData());
    // The base64 text is split over two indented lines. Whitespace inside <data> is skipped, so
    // "SGVs" and "bG8=" join up and decode to the five bytes.
    EXPECT_EQ(*root.find("blob")->asData(), (std::vector<uint8_t>{'H', 'e', 'l', 'l', 'o'}));
    ASSERT_TRUE(root.find("created")->asDate());
    // A date is kept as the text that was written; nothing is converted to a time value.
    EXPECT_EQ(*root.find("created")->asDate(), "2024-01-31T23:59:59Z");
    const PlistValue* list = root.getArray("list");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(list->items()[0], PlistValue::integer(1));
    EXPECT_EQ(list->items()[1], PlistValue::string("two"));
    ASSERT_TRUE(root.getDict("empty"));
    // A self-closing <dict/> is a present dict with no entries, which differs from the null that a
    // missing key gives.
    EXPECT_EQ(root.getDict("empty")->size(), 0u);
}

TEST(PlistReader, NestedParticleAndSheetStyleDocuments) {
    const PlistValue root = parseOk(plist(R"(<dict>
  <key>frames</key>
  <dict>
    <key>hair_01.png</key>
    <dict>
      <key>frame</key><string>{{2,2},{64,80}}</string>
      <key>rotated</key><false/>
      <key>offsets</key><array><array><real>0.5</real><real>-1</real></array></array>
    </dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer></dict>
</dict>)"));
    // Looks up "frames" before descending, because getDict gives null when the key is absent or
    // holds another kind. Without the check a parse failure would crash the test binary instead of
    // failing at the assertion below.
    const PlistValue* frame =
        root.getDict("frames") ? root.getDict("frames")->getDict("hair_01.png") : nullptr;
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->getString("frame"), "{{2,2},{64,80}}");
    EXPECT_FALSE(frame->getBool("rotated", true));
    const PlistValue* offsets = frame->getArray("offsets");
    // The && chain goes from outer to inner, so items()[0] is read only once the array is known to
    // exist and to hold one element.
    ASSERT_TRUE(offsets && offsets->size() == 1 && offsets->items()[0].isArray());
    EXPECT_EQ(offsets->items()[0].items()[1].asReal(), -1.0);
    EXPECT_EQ(root.getDict("metadata")->getInteger("format"), 2);
}

TEST(PlistReader, TextIsKeptExactly) {
    // The literals are joined without newlines, so no stray whitespace enters the body between
    // elements. The only line break inside a value is the \r\n of "lines".
    const PlistValue root =
        parseOk(plist("<dict>"
                      "<key> spaced key </key><string>  two  spaces  </string>"
                      "<key>blank</key><string>   </string>"
                      "<key>empty</key><string/>"
                      "<key>cdata</key><string>a <![CDATA[<b> & ]]> c</string>"
                      "<key>lines</key><string>one\r\ntwo</string>"
                      "<key>entities</key><string>&lt;&gt;&quot;&apos;&#233;&#x1F484;</string>"
                      "<key/><string>empty key</string>"
                      "</dict>"));
    EXPECT_EQ(root.getString(" spaced key "), "  two  spaces  ");
    // The "x" fallback tells a stored blank or empty string from a missing one, which would read
    // as "x".
    EXPECT_EQ(root.getString("blank", "x"), "   ");
    EXPECT_EQ(root.getString("empty", "x"), "");
    // The two spaces before c are both real: one ends the CDATA section and the other follows it.
    // The <b> inside CDATA is plain text and not an element.
    EXPECT_EQ(root.getString("cdata"), "a <b> &  c");
    EXPECT_EQ(root.getString("lines"), "one\ntwo") << "XML reads any line ending as \\n";
    // Character references come out as UTF-8: &#233; is U+00E9 and gives C3 A9, and &#x1F484;
    // gives the four bytes F0 9F 92 84.
    EXPECT_EQ(root.getString("entities"), "<>\"'\xC3\xA9\xF0\x9F\x92\x84");
    // An empty <key/> is a valid key, looked up with the empty string.
    EXPECT_EQ(root.getString(""), "empty key");
}

TEST(PlistReader, LocalisationTableWithDuplicateKeyKeepsFirstPlaceAndLastValue) {
    const PlistValue root = parseOk(
        plist("<dict><key>PLAY</key><string>Jouer</string><key>BACK</key><string>Retour</string>"
              "<key>PLAY</key><string>Jouer !</string></dict>"));
    // The second PLAY overwrites the value in the slot the first one made. The list stays at two
    // keys with PLAY in front, and no error is raised.
    EXPECT_EQ(root.keys(), (std::vector<std::string>{"PLAY", "BACK"}));
    EXPECT_EQ(root.getString("PLAY"), "Jouer !");
}

TEST(PlistReader, TypedHelpersFallBackOnMissingKeysAndOtherKinds) {
    // The value 99.9 separates truncation from rounding: getInteger drops the fraction and gives
    // 99, where rounding would give 100.
    const PlistValue root = parseOk(
        plist("<dict><key>maxParticles</key><real>99.9</real><key>blend</key><integer>770</integer>"
              "<key>huge</key><real>1e30</real><key>word</key><string>12</string>"
              "<key>list</key><array/></dict>"));
    // Numbers cross over: tools write the same field as <real> or <integer>.
    EXPECT_EQ(root.getInteger("maxParticles"), 99);
    EXPECT_EQ(root.getReal("blend"), 770.0);
    EXPECT_EQ(root.getInteger("huge", -1), -1) << "no int64 holds 1e30";
    // Nothing else does.
    EXPECT_EQ(root.getInteger("word", -1), -1);
    EXPECT_EQ(root.getString("blend", "fb"), "fb");
    // A nonzero integer isn't taken as true; the getter returns its default of false.
    EXPECT_FALSE(root.getBool("blend"));
    // An array, even an empty one, isn't handed out as a dict.
    EXPECT_EQ(root.getDict("list"), nullptr);
    EXPECT_EQ(root.getArray("missing"), nullptr);
    EXPECT_EQ(root.getReal("missing", 2.5), 2.5);
    // Helpers on something that is not a dict find nothing.
    EXPECT_EQ(root.find("list")->getString("anything", "fb"), "fb");
}

// One element and the text between its tags. The text is pasted in as it stands, so it mustn't
// contain markup characters. When ok is false, expected is ignored.
struct NumberCase {
    const char* element;
    const char* text;
    bool ok;
    double expected;  // for integers too: every case here is exact in a double
};

class PlistNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(PlistNumbers, ParseOrFailWithTheTextInTheMessage) {
    const NumberCase& c = GetParam();
    const std::string doc =
        plist(std::string("<") + c.element + ">" + c.text + "</" + c.element + ">");
    test::LogCapture log;
    const PlistResult result = parsePlist(doc, "n.plist");
    // Has to be fatal: the branches below dereference result.value or read the error, and each is
    // valid for one outcome only.
    ASSERT_EQ(result.ok(), c.ok) << result.error.describe();
    if (c.ok) {
        // The element name decides the kind, not the look of the text: "7" inside <real> must
        // still be a Real.
        EXPECT_EQ(result.value->kind(), std::string_view(c.element) == "integer"
                                            ? PlistValue::Kind::Integer
                                            : PlistValue::Kind::Real);
        const double got = *result.value->asReal();
        // NaN compares unequal to everything, itself included, so it can't go through EXPECT_EQ.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(got));
        } else {
            EXPECT_EQ(got, c.expected);
        }
    } else {
        // The element sits on the body's first line. For "12abc" the message must contain "bad
        // integer", and the log must carry the same file and line prefix.
        EXPECT_EQ(result.error.line, 4);
        EXPECT_NE(result.error.message.find(std::string("bad ") + c.element), std::string::npos)
            << result.error.message;
        EXPECT_TRUE(log.contains("n.plist:4:"));
    }
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// Whitespace around a number and one leading sign are accepted, as is hex for integers ("-0x10" is
// -16). Values just outside the int64 range fail rather than clamp. In the same way the real
// "1e999" overflows and fails, although infinity spelled out in words is allowed.
INSTANTIATE_TEST_SUITE_P(
    PlistTexts, PlistNumbers,
    ::testing::Values(
        NumberCase{"integer", "42", true, 42}, NumberCase{"integer", " \n 42\t", true, 42},
        NumberCase{"integer", "+7", true, 7}, NumberCase{"integer", "-0", true, 0},
        NumberCase{"integer", "0x1F", true, 31}, NumberCase{"integer", "-0x10", true, -16},
        NumberCase{"integer", "-9223372036854775808", true, -9223372036854775808.0},
        NumberCase{"integer", "9223372036854775807", true, 9223372036854775807.0},
        NumberCase{"integer", "9223372036854775808", false, 0},
        NumberCase{"integer", "-9223372036854775809", false, 0},
        NumberCase{"integer", "", false, 0}, NumberCase{"integer", "4.5", false, 0},
        NumberCase{"integer", "12abc", false, 0}, NumberCase{"integer", "--1", false, 0},
        NumberCase{"integer", "+-1", false, 0}, NumberCase{"integer", "1 2", false, 0},
        NumberCase{"integer", "0x", false, 0}, NumberCase{"real", "1.5", true, 1.5},
        NumberCase{"real", "-0.25", true, -0.25}, NumberCase{"real", "7", true, 7},
        NumberCase{"real", " 1e10 ", true, 1e10}, NumberCase{"real", "+2.5", true, 2.5},
        NumberCase{"real", "+infinity", true, kInf}, NumberCase{"real", "-inf", true, -kInf},
        NumberCase{"real", "nan", true, std::numeric_limits<double>::quiet_NaN()},
        NumberCase{"real", "", false, 0}, NumberCase{"real", "abc", false, 0},
        NumberCase{"real", "1.5.2", false, 0}, NumberCase{"real", "1,5", false, 0},
        NumberCase{"real", "++1", false, 0}, NumberCase{"real", "1e999", false, 0}));

// The expected bytes are held in a std::string, which can also carry values that aren't text, such
// as \xfb\xff\xbf.
struct Base64Case {
    const char* text;
    bool ok;
    std::string expected;
};

class PlistData : public ::testing::TestWithParam<Base64Case> {};

TEST_P(PlistData, DecodesBase64) {
    const Base64Case& c = GetParam();
    test::LogCapture log;
    const PlistResult result =
        parsePlist(plist(std::string("<data>") + c.text + "</data>"), "d.plist");
    ASSERT_EQ(result.ok(), c.ok) << result.error.describe();
    if (c.ok) {
        // asData gives a pointer, so an empty <data> must yield a non-null pointer to zero bytes.
        const auto* bytes = result.value->asData();
        ASSERT_TRUE(bytes);
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), c.expected);
    } else {
        EXPECT_EQ(result.error.line, 4);
        EXPECT_NE(result.error.message.find("base64"), std::string::npos);
    }
}

// Padding may be left out altogether, but if present it must be exact: "SGVsbA" and "SGVsbA=="
// both give "Hell", while one or three '=' fail, as does '=' after the complete group "SGVs". A
// lone "S" carries just 6 bits, too few for a byte. "SG-_" uses the URL-safe alphabet, which is
// refused.
INSTANTIATE_TEST_SUITE_P(
    PlistTexts, PlistData,
    ::testing::Values(Base64Case{"", true, ""}, Base64Case{"SGVsbG8=", true, "Hello"},
                      Base64Case{"SGVsbA==", true, "Hell"}, Base64Case{"SGVs", true, "Hel"},
                      Base64Case{"SGVsbG8", true, "Hello"}, Base64Case{"SGVsbA", true, "Hell"},
                      Base64Case{"\n\tSG Vs\r\n bG8=\n", true, "Hello"},
                      Base64Case{"+/+/", true, "\xfb\xff\xbf"}, Base64Case{"SGV$bG8=", false, ""},
                      Base64Case{"S", false, ""}, Base64Case{"SGVsbG8=x", false, ""},
                      Base64Case{"=SGV", false, ""}, Base64Case{"SGVsbA=", false, ""},
                      Base64Case{"SGVsbA===", false, ""}, Base64Case{"SGVs=", false, ""},
                      Base64Case{"SG-_", false, ""}));

// Holds a whole document rather than a body, since some cases need their own prologue or none at
// all. The name becomes part of the test name, so it must be unique and made of letters and
// digits.
struct BrokenDocument {
    const char* name;
    std::string text;
    int line;
    // A fragment that must occur in the message, so the wording around it can change freely.
    const char* message;
};

class PlistBroken : public ::testing::TestWithParam<BrokenDocument> {};

TEST_P(PlistBroken, ErrorNamesTheFileAndTheLine) {
    const BrokenDocument& c = GetParam();
    test::LogCapture log;
    const PlistResult result = parsePlist(c.text, "fx/broken.plist");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error.file, "fx/broken.plist");
    EXPECT_EQ(result.error.line, c.line) << result.error.describe();
    EXPECT_NE(result.error.message.find(c.message), std::string::npos) << result.error.message;
    // A failed parse logs exactly once, with the same text as describe(). Logging again at an
    // outer level would break this. It is fatal because lines[0] is read next.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].message, result.error.describe());
    if (c.line > 0) {
        EXPECT_TRUE(
            log.lines[0].message.starts_with("fx/broken.plist:" + std::to_string(c.line) + ": "))
            << log.lines[0].message;
    }
}

// The prologue takes lines 1-3, so a body's first line is line 4.
INSTANTIATE_TEST_SUITE_P(
    PlistDocuments, PlistBroken,
    ::testing::Values(
        BrokenDocument{"Empty", "", 1, "malformed XML"},
        BrokenDocument{"NotXml", "hello there", 1, "No document element"},
        BrokenDocument{"Unclosed", plist("<dict>\n<key>a</key>\n<string>x</string>\n"), 8,
                       "malformed XML"},
        BrokenDocument{"MismatchedEnd", plist("<array>\n\n<string>x</real>\n</array>"), 6,
                       "malformed XML"},
        BrokenDocument{"BadAttribute", plist("<dict>\n<key a=>x</key>\n</dict>"), 5,
                       "malformed XML"},
        BrokenDocument{"UnknownElement", plist("<dict>\n<key>a</key>\n<color>red</color>\n</dict>"),
                       6, "unknown element <color>"},
        BrokenDocument{"KeyWithoutValueAtEnd",
                       plist("<dict>\n<key>a</key><true/>\n<key>lonely</key>\n</dict>"), 6,
                       "key \"lonely\" has no value"},
        BrokenDocument{"KeyFollowedByKey",
                       plist("<dict>\n<key>first</key>\n<key>second</key><true/>\n</dict>"), 5,
                       "key \"first\" has no value"},
        BrokenDocument{"ValueWithoutKey", plist("<dict>\n<key>a</key><true/>\n<false/>\n</dict>"),
                       6, "without a <key>"},
        BrokenDocument{"KeyOutsideDict", plist("<array>\n<key>a</key>\n</array>"), 5,
                       "<key> outside a <dict>"},
        BrokenDocument{"BadIntegerDeepInside",
                       plist("<dict>\n<key>a</key>\n<array>\n"
                             "<integer>1</integer>\n<integer>x1</integer>\n</array>\n</dict>"),
                       8, "bad integer \"x1\""},
        BrokenDocument{"BadReal", plist("<array><real>1.2.3</real></array>"), 4, "bad real"},
        BrokenDocument{"BadBase64", plist("<array>\n<data>\nAA$A\n</data>\n</array>"), 5,
                       "bad base64"},
        BrokenDocument{"TextInDict", plist("<dict>\n<key>a</key><true/>\nstray\n</dict>"), 6,
                       "unexpected text in <dict>"},
        BrokenDocument{"ElementInString", plist("<string>\nbold <b>x</b></string>"), 5,
                       "unexpected element <b> in <string>"},
        BrokenDocument{"TextInTrue", plist("<true>yes</true>"), 4, "unexpected text in <true>"},
        BrokenDocument{"RootIsNotPlist", "<?xml version=\"1.0\"?>\n<dict/>\n", 2, "not <plist>"},
        BrokenDocument{"TwoValues", plist("<true/>\n<false/>"), 5, "more than one value"},
        BrokenDocument{"EmptyPlist", "<plist>\n</plist>", 1, "empty <plist>"},
        BrokenDocument{
            "CrLfLineEndings",
            "<plist>\r\n<dict>\r\n<key>a</key>\r\n<integer>oops</integer>\r\n</dict>\r\n</plist>",
            4, "bad integer"},
        BrokenDocument{"OldMacLineEndings", "<plist>\r<array>\r<real>x</real>\r</array>\r</plist>",
                       3, "bad real"}),
    [](const ::testing::TestParamInfo<BrokenDocument>& param) {
        // Names each case in the test output after its name field instead of its index.
        return std::string(param.param.name);
    });

std::string nested(int depth) {
    std::string body;
    for (int i = 0; i < depth; ++i)
        body += "<array>";
    for (int i = 0; i < depth; ++i)
        body += "</array>";
    return plist(body);
}

TEST(PlistReader, NestingIsLimitedNotRecursedIntoTheGround) {
    EXPECT_TRUE(parsePlist(nested(kPlistMaxDepth), "deep.plist").ok());
    test::LogCapture log;
    const PlistResult tooDeep = parsePlist(nested(kPlistMaxDepth + 1), "deep.plist");
    ASSERT_FALSE(tooDeep.ok());
    // The limit appears in the message as a number, so a change to it has to be matched in this
    // literal.
    EXPECT_NE(tooDeep.error.message.find("nested deeper than 256"), std::string::npos);
    EXPECT_EQ(tooDeep.error.line, 4);
    // Far past the limit: must fail the same way, not overflow the stack.
    std::string hostile = "<plist>";
    // Uses dicts so that the key-and-value path is tried as well as the array path above. The tags
    // balance, so the XML is well formed and the refusal has to come from the reader's own rules.
    for (int i = 0; i < 200000; ++i)
        hostile += "<dict><key>k</key>";
    for (int i = 0; i < 200000; ++i)
        hostile += "</dict>";
    hostile += "</plist>";
    EXPECT_FALSE(parsePlist(hostile, "hostile.plist").ok());
}

TEST(PlistReader, ReadsThroughTheFileLookupAndNamesTheFileItFound) {
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer and not a
    // literal.
    std::string pattern = (fs::path(testing::TempDir()) / "vm-plist-XXXXXX").string();
    const std::string folder = ::mkdtemp(pattern.data());
    fs::create_directories(folder + "/fx");
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream(folder + "/fx/fire.plist")
        << plist("<dict><key>maxParticles</key><real>120</real></dict>");
    std::ofstream(folder + "/fx/bad.plist") << plist("<dict>\n<key>a</key>\n</dict>");
    FileLookup files;
    files.setAssetFolders({folder});
    files.setWritableFolder(folder + "/data");

    const PlistResult fire = readPlist(files, "fx/fire.plist");
    ASSERT_TRUE(fire.ok()) << fire.error.describe();
    EXPECT_EQ(fire.value->getInteger("maxParticles"), 120);

    test::LogCapture log;
    const PlistResult bad = readPlist(files, "fx/bad.plist");
    // The error names the full path that the lookup found, which shows which folder the file came
    // from. When nothing was found there is only the requested name, and no line number.
    EXPECT_EQ(bad.error.describe(), folder + "/fx/bad.plist:5: key \"a\" has no value");
    const PlistResult missing = readPlist(files, "fx/none.plist");
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.error.describe(), "fx/none.plist: not found");
    // No such file exists one level up either, so a failed result alone would prove little. The
    // "refusing" log line shows that the path was turned down and not merely missed.
    EXPECT_FALSE(readPlist(files, "../fx/fire.plist").ok());
    EXPECT_TRUE(log.contains("refusing"));
    fs::remove_all(folder);
}

}  // namespace
}  // namespace eng

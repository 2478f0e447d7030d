// The well-formedness check of the XML content copied from a pano.xml.
#include <gtest/gtest.h>

#include "scene/wellformed.h"

namespace {

// The table lists accepted inputs first, then refusals grouped by elements, attributes, references
// and unended sections. Because an empty string and text with no markup are accepted, the check
// judges a content fragment and does not require one root element.
TEST(WellFormedXmlContent, AcceptsAndRefuses) {
    // Pairs an input text with the verdict that scene::wellFormedXmlContent is expected to return
    // for it.
    struct Case {
        const char* text;
        bool wellFormed;
    } cases[] = {
        // Accepted.
        {"", true},
        {"plain text", true},
        {"<a/>", true},
        {"<a><b></b></a>", true},
        {"<a b=\"1\" c='2'>x</a >", true},
        {"\t<image>\n\t\t<cube url=\"hall/p_%s.jpg\" />\n\t\t</image>\n", true},
        {"<a>&amp;&#38;&#x26;</a>", true},
        {"<a b=\"&lt;'\" c='\"'/>", true},
        {"<!-- <b> & --><?pi <x> ?><a><![CDATA[<b>&]]></a>", true},
        // Refused: elements.
        {"<a>", false},
        {"</a>", false},
        {"<a></b>", false},
        {"<a><b></a></b>", false},
        {"< a/>", false},
        {"<a", false},
        {"<a/ >", false},
        // Refused: attributes.
        {"<a b/>", false},
        {"<a b=1/>", false},
        {"<a b=\"1/>", false},
        {"<a b='1\"/>", false},
        {"<a b=\"<\"/>", false},
        {"<a b=\"&x\"/>", false},
        // Refused: references and unended sections.
        {"a & b", false},
        {"<a>&;</a>", false},
        {"<!-- open", false},
        {"<?pi", false},
        {"<a><![CDATA[x</a>", false},
    };
    for (const Case& c : cases) {
        // EXPECT_EQ rather than an assertion lets every remaining case run after a failure, and
        // streaming the text names the failing input in the report.
        EXPECT_EQ(scene::wellFormedXmlContent(c.text), c.wellFormed) << c.text;
    }
}

}  // namespace

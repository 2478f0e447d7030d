// The ontology reader and resolver: records, derived values, sections,
// capacities, and the messages of the checks.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "ontology/ontology.h"

namespace {

using ontology::OntologyModel;

// A record as a test name: letters, digits, dots and dashes, the rest as '_'.
std::string nameOf(const std::string& record) {
    // Each byte that is not a letter, digit, dot or dash becomes one '_', so "p1 person Seo" gives
    // "p1_person_Seo" and a tab counts like a blank.
    std::string name;
    for (char c : record) name += (std::isalnum((unsigned char)c) || c == '.' || c == '-') ? c : '_';
    return name;
}

// One reading of a list text: the model that readOntology filled and the warnings the line source
// gathered while it read.
struct Read {
    OntologyModel model;
    std::vector<std::string> warnings;  // "<line>: <message>"
};

// Reads the lines as the list file gives them, one line each.  A record
// line has at least five bytes with its line feed, so shorter records are
// padded with blanks, which the reader passes over.
Read readLines(const std::vector<std::string>& lines) {
    std::string text;
    // Each line is padded to at least four bytes before its line feed: "c" becomes "c" plus three
    // blanks plus "\n", five bytes in all; "#NODES" is left as written.
    for (const std::string& line : lines) text += line + std::string(line.size() < 4 ? 4 - line.size() : 0, ' ') + "\n";
    frontend::MemoryLines memory(text);
    Read result;
    // The warnings are copied only after readOntology returns, so they hold every warning of the
    // whole text.
    ontology::readOntology(memory, result.model);
    result.warnings = memory.warnings;
    return result;
}

// ---- node records -------------------------------------------------------------

struct NodeCase {
    const char* record;
    const char* className;
    const char* label;
    const char* title;
    // Expected shape mode: 0 with no image, 1 once an image is given, otherwise the number written
    // as the sixth field.
    int shapeMode;
    const char* link;
    const char* image;  // nullptr: the no-image picture
};

// Gives each parameter case a readable name in the test output, built from its record text.
void PrintTo(const NodeCase& c, std::ostream* os) { *os << nameOf(c.record); }

class NodeRecords : public testing::TestWithParam<NodeCase> {};

// Each case is one record under a #NODES header; it must give exactly one node and no warning.
TEST_P(NodeRecords, DeriveTheirFields) {
    const NodeCase& c = GetParam();
    Read r = readLines({"#NODES", c.record});
    ASSERT_EQ(r.model.nodes.size(), 1u);
    const ontology::NodeRecord& node = r.model.nodes[0];
    EXPECT_EQ(node.className, c.className);
    EXPECT_EQ(node.label, c.label);
    EXPECT_EQ(node.title, c.title);
    EXPECT_EQ(node.shapeMode, c.shapeMode);
    EXPECT_EQ(node.link, c.link);
    // A null image in the case means the node must carry the reader's no-image picture.
    EXPECT_EQ(node.image, c.image ? std::string(c.image) : ontology::noImagePicture());
    EXPECT_TRUE(r.warnings.empty());
}

// The table expects "dummy" and "unnamed" when the class or label is missing, an underlined title
// once a link is given, an image tag as the title for mode 0, and the plain label as the title for
// mode -1.
INSTANTIATE_TEST_SUITE_P(
    Ontology, NodeRecords,
    testing::Values(
        NodeCase{"p1", "dummy", "unnamed", "unnamed", 0, "", nullptr},
        NodeCase{"p1 person", "person", "unnamed", "unnamed", 0, "", nullptr},
        NodeCase{"p1 person Seo", "person", "Seo", "Seo", 0, "", nullptr},
        NodeCase{"p1 person Seo page.htm", "person", "Seo", "<u>Seo</u>", 0, "page.htm", nullptr},
        NodeCase{"p1 person Seo page.htm pic.png", "person", "Seo", "<u>Seo</u>", 1, "page.htm", "pic.png"},
        NodeCase{"p1 person Seo page.htm pic.png 0", "person", "Seo", "<img src=\"pic.png\"/>", 0, "page.htm",
                 "pic.png"},
        NodeCase{"p1 person Seo page.htm pic.png 2", "person", "Seo", "<u>Seo</u>", 2, "page.htm", "pic.png"},
        NodeCase{"p1 person Seo page.htm pic.png 3", "person", "Seo", "<u>Seo</u>", 3, "page.htm", "pic.png"},
        NodeCase{"p1 person Seo page.htm pic.png -1", "person", "Seo", "Seo", -1, "page.htm", "pic.png"},
        // A link NULL in any letter case is no link, and the title loses its underline.
        NodeCase{"p1 person Seo NULL", "person", "Seo", "Seo", 0, "", nullptr},
        NodeCase{"p1 person Seo null pic.png", "person", "Seo", "Seo", 1, "", "pic.png"},
        NodeCase{"p1 person Seo Null pic.png 0", "person", "Seo", "<img src=\"pic.png\"/>", 0, "", "pic.png"},
        NodeCase{"p1 person Seo nullx", "person", "Seo", "<u>Seo</u>", 0, "nullx", nullptr},
        // Titles keep the label as written; extra words are ignored.
        NodeCase{"p1\tperson  Seo_Jin  a.htm#top b.png 2 extra", "person", "Seo_Jin", "<u>Seo_Jin</u>", 2,
                 "a.htm#top", "b.png"}));

TEST(OntologyNode, ImageModeThatIsNoNumberEndsTheRecordWithAWarning) {
    // "big" is no number, so the record reads as five fields: mode 1 and an underlined title, with
    // one warning that quotes the word.
    Read r = readLines({"#NODES", "p1 person Seo page.htm pic.png big"});
    ASSERT_EQ(r.model.nodes.size(), 1u);
    EXPECT_EQ(r.model.nodes[0].shapeMode, 1);  // read as a node of five fields
    EXPECT_EQ(r.model.nodes[0].title, "<u>Seo</u>");
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_NE(r.warnings[0].find("\"big\""), std::string::npos);

    // Twenty nines are beyond the int range; the expected mode is the largest int, 2147483647,
    // still with a single warning.
    r = readLines({"#NODES", "p1 person Seo page.htm pic.png 99999999999999999999"});
    EXPECT_EQ(r.model.nodes[0].shapeMode, 2147483647);
    EXPECT_EQ(r.warnings.size(), 1u);
}

// ---- classes and relations ----------------------------------------------------------

TEST(OntologyClass, DefaultsAndNumber) {
    // Five class records: a full one, one with no shape, one with only a name, one whose number is
    // out of range and one whose number is not a number.
    Read r = readLines({"#CLASS", "person darkcyan dot 7", "book orange", "thing", "big red box 99999",
                        "odd red box x"});
    ASSERT_EQ(r.model.classes.size(), 5u);
    EXPECT_EQ(r.model.classes[0].borderColor, "darkcyan");
    EXPECT_EQ(r.model.classes[0].shape, "dot");
    EXPECT_EQ(r.model.classes[0].number, 7);
    EXPECT_EQ(r.model.classes[1].shape, "ellipse");
    EXPECT_EQ(r.model.classes[1].number, 1);
    EXPECT_EQ(r.model.classes[2].borderColor, "");
    EXPECT_EQ(r.model.classes[2].shape, "ellipse");
    // 99999 is expected to come back as 32767, the largest short, while the non-number "x" falls
    // back to the default 1.
    EXPECT_EQ(r.model.classes[3].number, 32767);
    EXPECT_EQ(r.model.classes[4].number, 1);
    EXPECT_EQ(r.warnings.size(), 2u);
}

struct RelationCase {
    const char* record;
    const char* label;
    const char* arrows;
    short labelForm;
};

void PrintTo(const RelationCase& c, std::ostream* os) { *os << nameOf(c.record); }

class RelationRecords : public testing::TestWithParam<RelationCase> {};

TEST_P(RelationRecords, DeriveLabelArrowsAndForm) {
    const RelationCase& c = GetParam();
    Read r = readLines({"#RELATION", c.record});
    ASSERT_EQ(r.model.relations.size(), 1u);
    EXPECT_EQ(r.model.relations[0].label, c.label);
    EXPECT_EQ(r.model.relations[0].arrows, c.arrows);
    EXPECT_EQ(r.model.relations[0].labelForm, c.labelForm);
}

// Expected in this table: a label beginning "null" in any case is empty; an arrow word beginning
// "line" gives no arrows, "moving" gives "to,middle", "inverse" gives "from", "both" gives
// "to,from", and any other word gives "to"; the form is 1 unless a fourth field gives it.
INSTANTIATE_TEST_SUITE_P(
    Ontology, RelationRecords,
    testing::Values(RelationCase{"rel", "", "to", 1}, RelationCase{"rel part_of", "part_of", "to", 1},
                    RelationCase{"rel null ARROW 2", "", "to", 2}, RelationCase{"rel Nullable LINE 0", "", "", 0},
                    RelationCase{"rel x NULL", "x", "to", 1}, RelationCase{"rel x Linear", "x", "", 1},
                    RelationCase{"rel x arrow", "x", "to", 1}, RelationCase{"rel x MOVING-ARROWS", "x", "to,middle", 1},
                    RelationCase{"rel x moving", "x", "to,middle", 1}, RelationCase{"rel x Inverse 3", "x", "from", 3},
                    RelationCase{"rel x both 4", "x", "to,from", 4}, RelationCase{"rel x dotted", "x", "to", 1},
                    RelationCase{"rel x ARR", "x", "to", 1}, RelationCase{"rel x LINE -5", "x", "", -5}));

// ---- sections -------------------------------------------------------------------

TEST(OntologySections, HeadersInAnyCaseIndentedAndLonger) {
    // Headers are accepted with leading blanks or a tab, in any letter case, and with more text
    // after the section word, such as "#Relations:" or "#nodelist".
    Read r = readLines({"  #Relations:", "rel lab", "\t#nodelist", "n1 c", "#LiNKs", "n1 n1 rel"});
    EXPECT_EQ(r.model.relations.size(), 1u);
    EXPECT_EQ(r.model.nodes.size(), 1u);
    EXPECT_EQ(r.model.links.size(), 1u);
    EXPECT_TRUE(r.warnings.empty());
}

// A header that opens no known section is named where it stands, even as
// the last line; each record it swallows names it again.
TEST(OntologySections, UnknownHeaderAndCommentSkipRecordsWithWarnings) {
    Read r = readLines({"before the first header", "#NODES", "n1 c", "  # a remark ", "n2 c", "#NOD", "n3 c",
                        "#NODES", "n4 c L a.htm#part", "#NODS"});
    ASSERT_EQ(r.model.nodes.size(), 1u);
    EXPECT_EQ(r.model.nodes[0].id, "n4");  // the repeated header started over
    EXPECT_EQ(r.model.nodes[0].link, "a.htm#part");
    const std::string known = "\" opens no known section (#PROJECT, #CLASS, #RELATION, #NODES, #LINKS): the "
                              "records after it are skipped up to the next header";
    EXPECT_EQ(r.warnings, (std::vector<std::string>{
                              "1: skipped: a record before the first section header",
                              "4: the header \"# a remark" + known,
                              "5: skipped: it belongs to the header \"# a remark\" of line 4, which opens no "
                              "known section",
                              "6: the header \"#NOD" + known,
                              "7: skipped: it belongs to the header \"#NOD\" of line 6, which opens no known section",
                              "10: the header \"#NODS" + known,
                          }));
}

TEST(OntologySections, BlankRecordIsNoRecord) {
    // A record of only blanks and a tab is passed over without a warning, so "c" is the only
    // class.
    Read r = readLines({"#CLASS", "      \t   ", "c"});
    ASSERT_EQ(r.model.classes.size(), 1u);
    EXPECT_EQ(r.model.classes[0].name, "c");
    EXPECT_TRUE(r.warnings.empty());
}

TEST(OntologySections, RepeatedHeaderStartsTheSectionOver) {
    // Fewer records after the repeated header: only those count.
    Read r = readLines({"#CLASS", "a", "b", "c", "#CLASS", "d", "#NODES"});
    ASSERT_EQ(r.model.classes.size(), 1u);
    EXPECT_EQ(r.model.classes[0].name, "d");
    // An empty repeated section is emptied when another header closes it...
    r = readLines({"#CLASS", "a", "b", "#CLASS", "#NODES", "n1 a"});
    EXPECT_EQ(r.model.classes.size(), 0u);
    // ...and keeps its records when it is the last header of the file.
    r = readLines({"#CLASS", "a", "b", "#CLASS"});
    EXPECT_EQ(r.model.classes.size(), 2u);
}

TEST(OntologySections, CapacitiesSkipRecordsWithWarnings) {
    // Each section gets one record more than it can hold: 11 project keys, 101 classes, 101
    // relations, 501 nodes and 751 links; the first 10, 100, 100, 500 and 750 are kept, with one
    // warning per section.
    std::vector<std::string> lines = {"#PROJECT"};
    for (int i = 0; i < 11; ++i) lines.push_back("KEY" + std::to_string(i) + " value of it");
    lines.push_back("#CLASS");
    for (int i = 0; i < 101; ++i) lines.push_back("c" + std::to_string(i));
    lines.push_back("#RELATION");
    for (int i = 0; i < 101; ++i) lines.push_back("r" + std::to_string(i));
    lines.push_back("#NODES");
    for (int i = 0; i < 501; ++i) lines.push_back("n" + std::to_string(i) + " c0");
    lines.push_back("#LINKS");
    for (int i = 0; i < 751; ++i) lines.push_back("n0 n1 r0");
    Read r = readLines(lines);
    EXPECT_EQ(r.model.project.size(), 10u);
    EXPECT_EQ(r.model.classes.size(), 100u);
    EXPECT_EQ(r.model.relations.size(), 100u);
    EXPECT_EQ(r.model.nodes.size(), 500u);
    EXPECT_EQ(r.model.links.size(), 750u);
    EXPECT_EQ(r.model.classes.back().name, "c99");
    EXPECT_EQ(r.model.nodes.back().id, "n499");
    EXPECT_EQ(r.model.project[9].value, "value of it");
    EXPECT_EQ(r.warnings.size(), 5u);
}

TEST(OntologyLink, FieldsAndShortRecords) {
    // "#LINKS-again" still opens the links section, and because it repeats the header it drops
    // both links read before it.
    Read r = readLines({"#LINKS", "a b rel 1st extra", "a b rel", "a b", "#LINKS-again", "c d rel"});
    // The second #LINKS header started the section over.
    ASSERT_EQ(r.model.links.size(), 1u);
    EXPECT_EQ(r.model.links[0].node1, "c");
    // "a b" has no relation and is skipped with the only warning; a fourth field becomes the
    // qualifier and a fifth is ignored.
    r = readLines({"#LINKS", "a b rel 1st extra", "a b", "x y rel"});
    ASSERT_EQ(r.model.links.size(), 2u);
    EXPECT_EQ(r.model.links[0].qualifier, "1st");
    EXPECT_EQ(r.model.links[1].node1, "x");
    EXPECT_EQ(r.model.links[1].qualifier, "");
    ASSERT_EQ(r.warnings.size(), 1u);
}

// A later node with an id already taken is skipped with a warning and takes
// no slot; links resolve to the first.  Ids compare exactly, and a repeated
// #NODES header starts over, so its ids may be used again.
TEST(OntologyNode, RepeatedIdKeepsTheFirstNode) {
    // Trace: P01 is kept; p01 differs by case and is kept; "P01 Second" and "P01 nope Third" are
    // skipped with two warnings; P02 is kept, giving three nodes.
    Read r = readLines({"#CLASS", "c", "#RELATION", "rel", "#NODES", "P01 c First", "p01 c Lower",
                        "P01 c Second", "P02 c Other", "P01 nope Third", "#LINKS", "P02 P01 rel"});
    ASSERT_EQ(r.model.nodes.size(), 3u);
    EXPECT_EQ(r.model.nodes[0].label, "First");
    EXPECT_EQ(r.model.nodes[1].id, "p01");
    EXPECT_EQ(r.model.nodes[2].id, "P02");
    ASSERT_EQ(r.warnings.size(), 2u);
    EXPECT_NE(r.warnings[0].find("\"P01\""), std::string::npos) << r.warnings[0];
    std::vector<std::string> said;
    const bool ok = ontology::resolve(r.model, [&said](const std::string& line) { said.push_back(line); });
    EXPECT_TRUE(ok);  // the skipped node's undeclared class is never checked
    EXPECT_TRUE(said.empty());

    // The second #NODES throws away a and b, so b and a may be used again with no warning, b now
    // first.
    r = readLines({"#NODES", "a c", "b c", "#NODES", "b c", "a c"});
    ASSERT_EQ(r.model.nodes.size(), 2u);
    EXPECT_EQ(r.model.nodes[0].id, "b");
    EXPECT_TRUE(r.warnings.empty());

    // Skipped nodes take no slot: 500 distinct ids fit after a repeated one.
    std::vector<std::string> lines = {"#NODES", "n0 c"};
    for (int i = 0; i < 500; ++i) lines.push_back("n" + std::to_string(i) + " c");
    r = readLines(lines);
    EXPECT_EQ(r.model.nodes.size(), 500u);
    EXPECT_EQ(r.model.nodes.back().id, "n499");
    EXPECT_EQ(r.warnings.size(), 1u);
}

// ---- resolution -------------------------------------------------------------

std::vector<std::string> resolveLines(OntologyModel& model, bool& ok) {
    std::vector<std::string> said;
    ok = ontology::resolve(model, [&said](const std::string& line) { said.push_back(line); });
    return said;
}

TEST(OntologyResolve, ClassCheckEndsBeforeTheLinks) {
    // Class names compare exactly, so "Person" fails like "thing"; resolve returns after the class
    // pass, so the unknown link "x y z" is never reported.
    Read r = readLines({"#CLASS", "person", "#NODES", "a Person", "b person", "c thing", "#LINKS", "x y z"});
    bool ok = true;
    EXPECT_EQ(resolveLines(r.model, ok),
              (std::vector<std::string>{"Class Name Person in the Node List is Invalid!\n",
                                        "Class Name thing in the Node List is Invalid!\n"}));
    EXPECT_FALSE(ok);
}

TEST(OntologyResolve, NodeOnePassThenNodeTwoPassThenRelations) {
    // Every link's first node is checked before any second node, so y and z come before x and w;
    // the unknown relation "nope" goes unreported because resolve stops after the node passes.
    Read r = readLines({"#CLASS", "c", "#RELATION", "rel", "#NODES", "a c", "b c", "#LINKS", "a x rel", "y b rel",
                        "z w nope"});
    bool ok = true;
    EXPECT_EQ(resolveLines(r.model, ok),
              (std::vector<std::string>{"Node 1 ID y in the Link List is Invalid!\n",
                                        "Node 1 ID z in the Link List is Invalid!\n",
                                        "Node 2 ID x in the Link List is Invalid!\n",
                                        "Node 2 ID w in the Link List is Invalid!\n"}));
    EXPECT_FALSE(ok);

    // With all nodes valid, relation names are checked exactly: "nope" and "Rel" fail while "rel"
    // resolves.
    r = readLines({"#CLASS", "c", "#RELATION", "rel", "#NODES", "a c", "#LINKS", "a a nope", "a a rel",
                   "a a Rel"});
    EXPECT_EQ(resolveLines(r.model, ok),
              (std::vector<std::string>{"Relation Name nope in the Link List is Invalid!\n",
                                        "Relation Name Rel in the Link List is Invalid!\n"}));
    EXPECT_FALSE(ok);
}

TEST(OntologyResolve, FirstOfTwoNamesCountsAndLinksCopyTheRelation) {
    // Names are looked up from the front, so the first "c" (index 0) and the first "rel" (part_of,
    // BOTH, 3) win over the later records of the same name.
    Read r = readLines({"#CLASS", "c red box", "d", "c blue dot", "#RELATION", "rel part_of BOTH 3",
                        "rel other LINE 0", "#NODES", "a d", "b c", "#LINKS", "a b rel q_1"});
    bool ok = false;
    EXPECT_TRUE(resolveLines(r.model, ok).empty());
    EXPECT_TRUE(ok);
    EXPECT_EQ(r.model.nodes[0].classIndex, 1u);
    EXPECT_EQ(r.model.nodes[1].classIndex, 0u);
    const ontology::LinkRecord& link = r.model.links[0];
    EXPECT_EQ(link.relationLabel, "part_of");
    EXPECT_EQ(link.arrows, "to,from");
    EXPECT_EQ(link.labelForm, 3);

    // Only shown words lose their underscores: the relation label changes, the qualifier does not.
    ontology::replaceUnderscores(r.model);
    EXPECT_EQ(link.relationLabel, "part of");
    EXPECT_EQ(link.qualifier, "q_1");  // qualifiers keep their underscores
}

TEST(OntologyResolve, UnderscoresBecomeBlanksOnlyInShownWords) {
    // An extended Hanja code whose trail byte is the underscore's byte stays whole.
    const std::string hanja = "\x81\x5F";
    Read r = readLines({"#CLASS", "c_1", "#RELATION", "is_a is_a_kind", "#NODES",
                        "n_1 c_1 Seo_Jin" + hanja + "_x a_b.htm", "#LINKS", "n_1 n_1 is_a"});
    bool ok = false;
    resolveLines(r.model, ok);
    ASSERT_TRUE(ok);
    ontology::replaceUnderscores(r.model);
    const ontology::NodeRecord& node = r.model.nodes[0];
    // The label loses its underscores but the title, built at read time, keeps them; id, class
    // name, link and first node stay as read, while the relation and its label lose theirs.
    EXPECT_EQ(node.label, "Seo Jin" + hanja + " x");
    EXPECT_EQ(node.title, "<u>Seo_Jin" + hanja + "_x</u>");
    EXPECT_EQ(node.id, "n_1");
    EXPECT_EQ(node.className, "c_1");
    EXPECT_EQ(node.link, "a_b.htm");
    EXPECT_EQ(r.model.links[0].relation, "is a");
    EXPECT_EQ(r.model.links[0].relationLabel, "is a kind");
    EXPECT_EQ(r.model.links[0].node1, "n_1");
}

}  // namespace

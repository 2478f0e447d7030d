// Reading an ontology data file: section headers, records and the derived
// values of relations and nodes.
#include <string>
#include <utility>
#include <vector>

#include "frontend/frontend.h"
#include "frontend/messages.h"
#include "ontology/ontology.h"
#include "textconv/ansi.h"
#include "textconv/numbers.h"
#include "settings.h"

namespace ontology {

namespace {

using textconv::isBlank;
using textconv::upperAscii;

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        std::size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Reads the lines of an ontology data file into a model, one function per
// kind of record.
class OntologyReader {
public:
    OntologyReader(frontend::RecordLines& lines, OntologyModel& model) : lines_(lines), model_(model) {}

    void read() {
        std::string line;
        while (lines_.nextLine(line)) readLine(line);
    }

private:
    enum class Section { none, ignored, project, classes, relations, nodes, links };

    // One record line: a section header or a record of the open section.
    void readLine(std::string_view line);
    void closeSection();
    void ignoreSection(std::string_view line, const std::vector<std::string_view>& words);
    // True when the open section has room for one more record; else
    // warns with full, which takes the capacity.
    bool takeSlot(std::size_t capacity, const char* full);
    void readProject(std::string_view line, const std::vector<std::string_view>& words);
    void readClass(const std::vector<std::string_view>& words);
    void readRelation(const std::vector<std::string_view>& words);
    void readNode(const std::vector<std::string_view>& words);
    void readLink(const std::vector<std::string_view>& words);
    // Field count of a record whose field at numberAt is a number: the fields
    // before it when the word there is not one.
    std::size_t fieldCount(const std::vector<std::string_view>& words, std::size_t fields,
                           std::size_t numberAt, long minimum, long maximum, long& number);

    template <typename T>
    T& slot(std::vector<T>& table);

    frontend::RecordLines& lines_;
    OntologyModel& model_;
    Section section_ = Section::none;
    std::size_t stored_ = 0;     // records stored since the section's header
    std::string ignoredHeader_;  // the header of the ignored section, as written
    long ignoredHeaderLine_ = 0;
};

}  // namespace

std::string noImagePicture() { return std::string(settings::webServer) + "/VR/style/noimage.png"; }

std::string arrowsOfLineStyle(std::string_view lineStyle) {
    const std::string style = upperAscii(lineStyle);
    if (startsWith(style, "NULL")) return arrowsTo;
    if (startsWith(style, "LINE")) return arrowsNone;
    if (startsWith(style, "ARROW")) return arrowsTo;
    if (startsWith(style, "MOVING")) return arrowsMoving;
    if (startsWith(style, "INVERSE")) return arrowsFrom;
    if (startsWith(style, "BOTH")) return arrowsBoth;
    return arrowsTo;
}

void readOntology(frontend::RecordLines& lines, OntologyModel& model) { OntologyReader(lines, model).read(); }

// A section that a header closes keeps the records stored since its own
// header: a repeated header with no records after it empties its table.
void OntologyReader::closeSection() {
    switch (section_) {
    case Section::project: model_.project.resize(stored_); break;
    case Section::classes: model_.classes.resize(stored_); break;
    case Section::relations: model_.relations.resize(stored_); break;
    case Section::nodes: model_.nodes.resize(stored_); break;
    case Section::links: model_.links.resize(stored_); break;
    default: break;
    }
}

// The next slot of the current section's table, reset to a fresh record.  A
// header that repeats a section starts it over at its first slot, and the
// records of the earlier section beyond the new ones are dropped.
template <typename T>
T& OntologyReader::slot(std::vector<T>& table) {
    if (stored_ < table.size())
        table[stored_] = T{};
    else
        table.emplace_back();
    ++stored_;
    table.resize(stored_);
    return table.back();
}

bool OntologyReader::takeSlot(std::size_t capacity, const char* full) {
    if (stored_ < capacity) return true;
    lines_.warn(full, capacity);
    return false;
}

void OntologyReader::readLine(std::string_view line) {
    line = textconv::withoutLineEnd(line);
    const std::vector<std::string_view> words = splitWords(line);

    // A word begins after a blank, which is never the trail byte of a
    // two-byte code, so its first byte is a character of its own.
    if (!words.empty() && words[0][0] == '#') {
        closeSection();
        const std::string head = upperAscii(words[0].substr(0, 5));
        if (head == "#PROJ") section_ = Section::project;
        else if (head == "#CLAS") section_ = Section::classes;
        else if (head == "#RELA") section_ = Section::relations;
        else if (head == "#NODE") section_ = Section::nodes;
        else if (head == "#LINK") section_ = Section::links;
        else ignoreSection(line, words);
        stored_ = 0;
        return;
    }
    // A line of blanks is no record.
    if (words.empty()) return;

    switch (section_) {
    case Section::none:
        lines_.warn("skipped: a record before the first section header");
        break;
    case Section::ignored:
        lines_.warn("skipped: it belongs to the header \"%s\" of line %ld, which opens no known section",
                    frontend::consoleText(ignoredHeader_).c_str(), ignoredHeaderLine_);
        break;
    case Section::project:
        if (takeSlot(maxProjectEntries, N_("skipped: the project section holds at most %zu records"))) readProject(line, words);
        break;
    case Section::classes:
        if (takeSlot(maxClasses, N_("skipped: the class section holds at most %zu records"))) readClass(words);
        break;
    case Section::relations:
        if (takeSlot(maxRelations, N_("skipped: the relation section holds at most %zu records"))) readRelation(words);
        break;
    case Section::nodes:
        if (takeSlot(maxNodes, N_("skipped: the node section holds at most %zu records"))) readNode(words);
        break;
    case Section::links:
        readLink(words);
        break;
    }
}

// A header that names no section (a misspelt #NODS, or a '#' remark): the
// records after it up to the next header are skipped.  A misspelt header is
// told at the header itself, even when no record follows it; a remark
// ("# a note") is a comment, and only the records it skips are told.
void OntologyReader::ignoreSection(std::string_view line, const std::vector<std::string_view>& words) {
    section_ = Section::ignored;
    const std::string_view last = words.back();
    ignoredHeader_ = line.substr(std::size_t(words[0].data() - line.data()),
                                 std::size_t(last.data() + last.size() - words[0].data()));
    ignoredHeaderLine_ = lines_.lineNumber();
    if (frontend::isRemarkLine(line)) return;
    lines_.warn("the header \"%s\" opens no known section (#PROJECT, #CLASS, #RELATION, #NODES, #LINKS): the "
                "records after it are skipped up to the next header",
                frontend::consoleText(ignoredHeader_).c_str());
}

std::size_t OntologyReader::fieldCount(const std::vector<std::string_view>& words, std::size_t fields,
                                       std::size_t numberAt, long minimum, long maximum, long& number) {
    std::size_t n = words.size() < fields ? words.size() : fields;
    if (n <= numberAt) return n;
    // The number a word begins with, as a formatted scan reads it: the word
    // counts as that number, with a warning when it is not the whole word or
    // had to be clamped into the range.
    const std::string word(words[numberAt]);
    const textconv::NumberRead<long long> read = textconv::leadingInteger(word, minimum, maximum);
    if (read.length == 0) {
        lines_.warn("\"%s\" is not a number; the record ends before it", frontend::consoleText(word).c_str());
        return numberAt;
    }
    number = static_cast<long>(read.value);
    if (read.length != word.size() || read.clamped)
        lines_.warn("\"%s\" is read as the number %ld", frontend::consoleText(word).c_str(), number);
    return n;
}

void OntologyReader::readProject(std::string_view line, const std::vector<std::string_view>& words) {
    ProjectEntry& entry = slot(model_.project);
    entry.key = words[0];
    std::size_t rest = std::size_t(words[0].data() - line.data()) + words[0].size();
    while (rest < line.size() && isBlank(line[rest])) ++rest;
    entry.value = line.substr(rest);
}

void OntologyReader::readClass(const std::vector<std::string_view>& words) {
    long number = 1;
    const std::size_t n = fieldCount(words, 4, 3, -32768, 32767, number);
    ClassRecord& record = slot(model_.classes);
    record.name = words[0];
    if (n >= 2) record.borderColor = words[1];
    if (n >= 3) record.shape = words[2];
    if (n >= 4) record.number = short(number);
}

void OntologyReader::readRelation(const std::vector<std::string_view>& words) {
    long labelForm = 1;
    const std::size_t n = fieldCount(words, 4, 3, -32768, 32767, labelForm);
    RelationRecord& record = slot(model_.relations);
    record.name = words[0];
    if (n >= 2 && upperAscii(words[1].substr(0, 4)) != "NULL") record.label = words[1];
    if (n >= 3) record.arrows = arrowsOfLineStyle(words[2]);
    if (n >= 4) record.labelForm = short(labelForm);
}

void OntologyReader::readNode(const std::vector<std::string_view>& words) {
    // The network library refuses a second node with an id it holds already
    // and then draws nothing, so a repeated id keeps its first node; links
    // name nodes by id and so reach that one.  The nodes stored since the
    // section's header are the ones the model keeps.
    for (std::size_t i = 0; i < stored_; ++i) {
        if (model_.nodes[i].id == words[0]) {
            lines_.warn("node skipped: the id \"%s\" is used by an earlier node, which links with this id reach",
                        frontend::consoleText(words[0]).c_str());
            return;
        }
    }
    long imageMode = 0;
    const std::size_t n = fieldCount(words, 6, 5, -2147483647L - 1, 2147483647L, imageMode);
    NodeRecord& node = slot(model_.nodes);
    node.line = lines_.lineNumber();
    node.id = words[0];
    node.className = n >= 2 ? std::string(words[1]) : "dummy";
    node.label = n >= 3 ? std::string(words[2]) : "unnamed";
    node.image = noImagePicture();
    node.shapeMode = shapeOfClass;
    // A node that opens a page is underlined; the others show their label.
    node.title = node.label;
    if (n >= 4) {
        node.link = words[3];
        node.title = "<u>" + node.label + "</u>";
    }
    if (n >= 5) {
        node.image = words[4];
        node.shapeMode = shapeImage;
    }
    if (n >= 6) {
        node.shapeMode = int(imageMode);
        if (imageMode == 0)
            node.title = "<img src=\"" + node.image + "\"/>";
        else if (imageMode < 0)
            node.title = node.label;
    }
    if (n >= 4 && upperAscii(node.link) == "NULL") {
        node.link.clear();
        if (startsWith(node.title, "<u>")) node.title = node.label;
    }
}

void OntologyReader::readLink(const std::vector<std::string_view>& words) {
    if (words.size() < 3) {
        lines_.warn("skipped: a link needs two node ids and a relation");
        return;
    }
    if (!takeSlot(maxLinks, N_("skipped: the link section holds at most %zu records"))) return;
    LinkRecord& link = slot(model_.links);
    link.line = lines_.lineNumber();
    link.node1 = words[0];
    link.node2 = words[1];
    link.relation = words[2];
    if (words.size() >= 4) link.qualifier = words[3];
}

}  // namespace ontology

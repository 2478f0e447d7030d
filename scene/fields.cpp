// Scanning the data fields of a scene script line, and the warning about
// the fields of a line that were missing or not numbers.
#include "scene/fields.h"

#include <cfloat>
#include <cstdint>

#include "frontend/frontend.h"
#include "textconv/ansi.h"
#include "textconv/numbers.h"

namespace scene {

// ---- field scanning ---------------------------------------------------------

using textconv::isBlank;

bool FieldScanner::skipSpace() {
    std::size_t i = 0;
    while (i < rest_.size() && isBlank(rest_[i])) ++i;
    rest_.remove_prefix(i);
    if (rest_.empty()) stopped_ = true;
    return !stopped_;
}

void FieldScanner::stopAtBadField() {
    std::size_t end = 0;
    while (end < rest_.size() && !isBlank(rest_[end])) ++end;
    badField_ = rest_.substr(0, end);
    stopped_ = true;
}

void FieldScanner::noteCutWord(std::size_t numberLength) {
    std::size_t end = numberLength;
    while (end < rest_.size() && !isBlank(rest_[end])) ++end;
    cutWord_ = end > numberLength ? rest_.substr(0, end) : std::string_view();
}

bool FieldScanner::text(std::string& out) {
    if (stopped_ || !skipSpace()) return false;
    std::size_t end = 0;
    while (end < rest_.size() && !isBlank(rest_[end])) ++end;
    out.assign(rest_.substr(0, end));
    rest_.remove_prefix(end);
    ++fieldsRead_;
    return true;
}

bool FieldScanner::integer(int& out) {
    if (stopped_ || !skipSpace()) return false;
    const textconv::NumberRead<long long> read = textconv::leadingInteger(rest_, INT32_MIN, INT32_MAX);
    if (!takeNumber(read.length)) return false;
    out = static_cast<int>(read.value);
    return true;
}

bool FieldScanner::real(float& out) {
    if (stopped_ || !skipSpace()) return false;
    const textconv::NumberRead<double> read = textconv::leadingDecimal(rest_, FLT_MAX);
    if (!takeNumber(read.length)) return false;
    out = static_cast<float>(read.value);
    return true;
}

bool FieldScanner::takeNumber(std::size_t length) {
    if (length == 0) {
        stopAtBadField();
        return false;
    }
    noteCutWord(length);
    rest_.remove_prefix(length);
    ++fieldsRead_;
    return true;
}

// ---- the fields of a line ---------------------------------------------------

bool LineFields::text(const char* name, std::string& out, bool warnIfMissing) {
    if (scan_.text(out)) return true;
    out.clear();
    if (warnIfMissing) note(name, "empty");
    return false;
}

bool LineFields::integer(const char* name, int& out, int fallback, bool warnIfMissing) {
    if (numberRead(name, scan_.integer(out))) return true;
    out = fallback;
    if (warnIfMissing) note(name, std::to_string(fallback));
    return false;
}

bool LineFields::real(const char* name, float& out, float fallback, bool warnIfMissing) {
    if (numberRead(name, scan_.real(out))) return true;
    out = fallback;
    if (warnIfMissing) note(name, frontend::printed("%g", static_cast<double>(fallback)));
    return false;
}

bool LineFields::numberRead(const char* name, bool read) {
    if (read)
        noteCut(name);
    else
        noteBad(name);
    return read;
}

void LineFields::report() {
    std::string message;
    if (!badName_.empty()) {
        message = frontend::printed("%s \"%s\" %s", badName_.c_str(), frontend::consoleText(bad_).c_str(),
                                    badIsFraction_ ? "must be a whole number" : "is not a number");
    }
    if (!defaults_.empty()) {
        if (!message.empty()) message += "; ";
        message += "fields not given, read as: " + defaults_;
    }
    if (!message.empty()) lines_.warn("%s", message.c_str());
}

// A field that begins with '$' is the title: the fields before it were left
// out, which is told as such.
void LineFields::noteBad(const char* name) {
    const std::string_view bad = scan_.badField();
    if (badName_.empty() && !bad.empty() && bad[0] != '$') {
        badName_ = name;
        bad_ = std::string(scan_.badField());
    }
}

// A number that is only the beginning of its word: the editor meant the
// whole word for this field ("90.5" for a whole angle, "1x"), though the
// rest of the word is read as the next field.  The warning names this field
// and the word as written.
void LineFields::noteCut(const char* name) {
    const std::string_view word = scan_.cutWord();
    if (!badName_.empty() || word.empty()) return;
    badName_ = name;
    bad_ = std::string(word);
    badIsFraction_ = textconv::decimalNumberLength(word) == word.size();
}

void LineFields::note(const char* name, const std::string& value) {
    if (!defaults_.empty()) defaults_ += ", ";
    defaults_ += name;
    defaults_ += ' ';
    defaults_ += value;
}

}  // namespace scene

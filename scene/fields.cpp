// Scanning the data fields of a scene script line, and the warning about
// the fields of a line that were missing or not numbers.
#include "scene/fields.h"

#include <cfloat>
#include <cstdint>

#include "frontend/frontend.h"
#include "frontend/messages.h"
#include "textconv/ansi.h"
#include "textconv/numbers.h"

namespace scene {

using frontend::translate;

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
    if (warnIfMissing) note(name, translate(N_("empty")));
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
    // The field names are the words of the scene script; what is said about
    // them is one whole sentence of the catalog for each case.
    const char* name = translate(badName_.c_str());
    const std::string bad = frontend::consoleText(bad_);
    const char* given = defaults_.c_str();
    if (!badName_.empty() && !defaults_.empty()) {
        if (badIsFraction_)
            lines_.warn("%s \"%s\" must be a whole number; fields not given, read as: %s", name, bad.c_str(), given);
        else
            lines_.warn("%s \"%s\" is not a number; fields not given, read as: %s", name, bad.c_str(), given);
    } else if (!badName_.empty()) {
        if (badIsFraction_)
            lines_.warn("%s \"%s\" must be a whole number", name, bad.c_str());
        else
            lines_.warn("%s \"%s\" is not a number", name, bad.c_str());
    } else if (!defaults_.empty()) {
        lines_.warn("fields not given, read as: %s", given);
    }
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
    defaults_ += translate(name);
    defaults_ += ' ';
    defaults_ += value;
}

}  // namespace scene

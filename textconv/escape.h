// Escaping of texts from list files for the contexts the templates put them
// in, so that every output stays well-formed whatever an editor writes.
//
// All functions take and give ANSI text (see textconv.h).  They step over
// two-byte codes whole, and they know the markup that the output conversion
// turns into characters (numeric references "&#" digits [";"] and hex markup
// "U+" and four hex digits), so that markup naming a special character is
// escaped like the character itself.  A text without special characters
// comes back unchanged.
#pragma once

#include <string>
#include <string_view>

namespace textconv {

// XML element text (also used for HTML text outside scripts).
std::string xmlText(std::string_view ansi);

// XML attribute value delimited by double quotes.
std::string xmlAttr(std::string_view ansi);

// Contents of a JavaScript string literal delimited by quote (' or ") that
// stands inside an HTML <script> element.  The value of the literal is the
// text; HTML within it stays HTML.
std::string jsString(std::string_view ansi, char quote);

// A text that a template writes as JavaScript code where a number belongs:
// the text itself when it is a decimal number, otherwise the number it
// begins with ("0" when none).  ok tells which.
std::string jsNumber(std::string_view ansi, bool& ok);

// A UTF-8 text that must come out of the output conversion as it is written
// (a file name from the command line): each '&' and each 'U' that begins hex
// markup is written as a numeric reference to itself, so that no "&#67;",
// "U+0041" or "&amp;" in it is read as markup.  Every context escapes such a
// reference as the character it names ('&' becomes "&amp;" in XML).
std::string literalForConversion(std::string_view utf8);

// krpano action arguments.  The viewer splits a call's arguments at ',',
// drops blanks outside quotes, ends a quoted argument at an apostrophe and
// ends a call at ';' or ')'.  The action always stands in an XML attribute,
// so both functions give the attribute text (xmlAttr is applied).  A
// character counts as what the output conversion and the XML parser make of
// it: "&#39;", "U+0027" and "&apos;" are apostrophes.
//
// A display text inside a quoted argument ('%s'): its apostrophes become
// U+2019, which looks alike and does not end the argument.
std::string krpanoQuotedAttr(std::string_view ansi);

// A display text written where the action takes an unquoted argument: a
// text holding a blank, tab, ',', ';', '(', ')' or an apostrophe is put in
// single quotes (its apostrophes become U+2019); any other text is written
// as it is.
std::string krpanoArgumentAttr(std::string_view ansi);

// The first character of a name (a scene, file or address written into an
// unquoted argument as it is) that breaks the action around it, as the
// warnings print it ("','", "' '"), or nullptr when the name is safe.
const char* krpanoBreakingCharacter(std::string_view ansi);

}  // namespace textconv

/*
 * Turns a finding, together with the descriptor it belongs to, into a line of text or a JSON
 * object, and turns a run's totals into a closing sentence. Both writers look the name up through
 * the finding's entry index, so a finding must be passed with the model it was made from. The text
 * form sends path, name and message through printable, while the JSON form leaves escaping to the
 * JSON writer. Tally's count raises only the errors and warnings; its other fields are the
 * caller's to set.
 */
#include "checkreport.h"

#include "jsontext.h"

#include "descriptortext.h"

#include <nlohmann/json.hpp>

#include <cstring>

namespace checkreport {

namespace {

using descriptorcheck::Field;
using descriptorcheck::Finding;

std::string nameOf(const sampledex &model, const Finding &finding)
{
    // A name may fill the whole array with no terminator, so the length is bounded by the array's
    // size.
    const char *name = model.entries()[finding.entry].fileName;
    return {name, strnlen(name, sizeof model.entries()[finding.entry].fileName)};
}

// The field as dump names it.
const char *fieldKey(Field field)
{
    switch (field) {
    case Field::none:
        break;
    case Field::sampleID:
        return "sampleID";
    case Field::category:
        return "category";
    case Field::subID:
        return "subID";
    case Field::loop:
        return "loop";
    case Field::startLoop:
        return "startLoop";
    case Field::endLoop:
        return "endLoop";
    }
    return nullptr;
}

std::string counted(std::size_t count, const char *what)
{
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

} // namespace

std::string textLine(const std::string &file, const sampledex &model, const Finding &finding)
{
    const std::string name = nameOf(model, finding);
    std::string line = descriptortext::printablePath(file) + ": entry " +
                       (name.empty() ? "" : descriptortext::printable(name) + " ") + "(" +
                       std::to_string(finding.entry) + ")";
    if (finding.row)
        line += ", row " + std::to_string(*finding.row);
    // The newline is part of this result; jsonObject returns its object without one.
    return line + ": " + std::string(descriptorcheck::severityName(finding.severity())) + ": " +
           descriptortext::printable(finding.message) + " [" +
           std::string(descriptorcheck::codeName(finding.code)) + "]\n";
}

std::string jsonObject(const std::string &file, const sampledex &model, const Finding &finding,
                       const TextEncoding &encoding)
{
    nlohmann::ordered_json object{
        {"file", file}, {"entry", finding.entry}, {"fileName", jsonText(nameOf(model, finding), encoding)}};
    // Both branches need the same type, hence the explicit wrapping; a default-constructed value
    // is written as null.
    object["row"] = finding.row ? nlohmann::ordered_json(*finding.row) : nlohmann::ordered_json();
    const char *field = fieldKey(finding.field);
    object["field"] = field ? nlohmann::ordered_json(field) : nlohmann::ordered_json();
    object["severity"] = descriptorcheck::severityName(finding.severity());
    object["code"] = descriptorcheck::codeName(finding.code);
    object["message"] = finding.message;
    // An indent of -1 keeps the object on one line. Bytes that are not valid UTF-8, possible in
    // the path, become replacement characters; the default handler would throw.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void Tally::count(const Finding &finding)
{
    ++(finding.severity() == descriptorcheck::Severity::error ? errors : warnings);
}

std::string summary(const Tally &tally)
{
    // With 2 of 3 files read this gives "checked 2 of 3 files"; with 1 of 1 it gives "checked 1
    // file".
    std::string text = "checked " + (tally.read == tally.files ? "" : std::to_string(tally.read) + " of ") +
                       counted(tally.files, "file") + ": " + counted(tally.errors, "error") + ", " +
                       counted(tally.warnings, "warning");
    if (!tally.archivesChecked)
        text += "; PAC archives not checked (no --pac-dir)";
    return text;
}

} // namespace checkreport

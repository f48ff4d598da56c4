#include "mergereport.h"

#include "descriptorlines.h"
#include "diffreport.h"
#include "jsontext.h"

namespace mergereport {
namespace {

using descriptormerge::Conflict;
using Json = nlohmann::ordered_json;

std::string rowText(const std::optional<sampleDetails> &row)
{
    return row ? descriptorlines::sampleText(*row) : "removed";
}

std::string entryText(const Conflict &conflict)
{
    return "entry " + (conflict.position ? std::to_string(*conflict.position) + " " : std::string()) +
           descriptorlines::quoted(conflict.entry);
}

const char *kindName(Conflict::Kind kind)
{
    switch (kind) {
    case Conflict::Kind::Description:
        return "description";
    case Conflict::Kind::Row:
        return "row";
    case Conflict::Kind::ChangedAndRemoved:
        return "changed and removed";
    case Conflict::Kind::MovedTwoWays:
        break;
    }
    return "moved two ways";
}

template <class Value, class Show> Json orNull(const std::optional<Value> &value, Show show)
{
    return value ? Json(show(*value)) : Json(nullptr);
}

Json conflictJson(const Conflict &conflict, const TextEncoding &encoding)
{
    Json json = {{"kind", kindName(conflict.kind)}};
    if (conflict.kind == Conflict::Kind::Description) {
        json["base"] = jsonText(conflict.baseText, encoding),
        json["ours"] = jsonText(conflict.oursText, encoding),
        json["theirs"] = jsonText(conflict.theirsText, encoding);
        return json;
    }
    const auto same = [](std::size_t value) { return value; };
    json["fileName"] = jsonText(conflict.entry, encoding);
    json["entry"] = orNull(conflict.position, same);
    if (conflict.kind == Conflict::Kind::ChangedAndRemoved)
        json["removedBy"] = conflict.removedByOurs ? "ours" : "theirs";
    if (conflict.kind != Conflict::Kind::Row)
        return json;
    json["baseRow"] = conflict.baseRow;
    json["row"] = orNull(conflict.row, same);
    for (const auto &[name, row] :
         {std::pair{"base", &conflict.base}, {"ours", &conflict.ours}, {"theirs", &conflict.theirs}})
        json[name] = orNull(*row, diffreport::sampleJson);
    return json;
}

} // namespace

std::string conflictLine(const Conflict &conflict)
{
    switch (conflict.kind) {
    case Conflict::Kind::Description:
        return "description: ours " + descriptorlines::quoted(conflict.oursText) + ", theirs " +
               descriptorlines::quoted(conflict.theirsText) + " (base " +
               descriptorlines::quoted(conflict.baseText) + "); ours kept";
    case Conflict::Kind::Row:
        return entryText(conflict) +
               (conflict.row ? " row " + std::to_string(*conflict.row) + " (base row " +
                                   std::to_string(conflict.baseRow) + ")"
                             : " base row " + std::to_string(conflict.baseRow)) +
               ": ours " + rowText(conflict.ours) + ", theirs " + rowText(conflict.theirs) + " (base " +
               rowText(conflict.base) + "); ours kept";
    case Conflict::Kind::ChangedAndRemoved:
        return entryText(conflict) + (conflict.removedByOurs
                                          ? ": removed by ours, samples changed by theirs; left removed"
                                          : ": samples changed by ours, removed by theirs; ours kept");
    case Conflict::Kind::MovedTwoWays:
        break;
    }
    return entryText(conflict) + ": moved two ways; ours's place kept";
}

std::string json(const std::vector<Conflict> &conflicts, const TextEncoding &encoding)
{
    Json list = Json::array();
    for (const Conflict &conflict : conflicts)
        list.push_back(conflictJson(conflict, encoding));
    return Json{{"conflicts", std::move(list)}}.dump(2) + "\n";
}

} // namespace mergereport

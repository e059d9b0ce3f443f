#include "analytics/remoting/ResponseParser.h"

#include "foundation/logging/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/core/Xml.h"

namespace zorbel::analytics::ResponseParser {

using namespace platform;

namespace {

struct Writer {
    Ref<foundation::Logger> logger;
};

void write(std::string_view line) {
    const auto& logger = instance<Writer>().logger;
    logger ? logger->info(line) : trace(line);
}

void dumpFields(const Value& container, int level, int depth);

void dumpField(std::string_view key, const Value& value, int level, int depth) {
    const std::string indent(static_cast<std::size_t>(level) + 1, '\t');
    const bool limited = depth != MAX_DEPTH;
    if (value.isNull()) {
        write(indent + "this is as far as this branch goes!");
    } else if (value.is<double>() || value.is<std::string>()) {
        write(fmt::format("{}KEY: {} VALUE: {} TYPE: {}", indent, key, value.toText(),
                          value.is<double>() ? "Number/int" : "String"));
    } else if (const auto* const xml = value.unbox<Xml>()) {
        const std::string rule(52, '-');
        write(fmt::format("{}KEY: {} TYPE: XML{} VALUE: ", indent, key, limited ? " " : ""));
        for (const auto& line : {xml->toXmlString(), rule, fmt::format("End of xml from key {}", key), rule}) {
            write(line);
        }
    } else {
        write(fmt::format("{}KEY: {} VALUE: {}{}", indent, key, value.is<Array>() ? "Array" : "Object",
                          limited && level < depth ? "; see below :)" : ""));
        dumpFields(value, level + 1, depth);
    }
}

void dumpFields(const Value& container, int level, int depth) {
    if (level > depth) {
        return;
    }
    if (const auto* const fields = container.getIf<Dictionary>()) {
        for (const auto& [key, value] : *fields) {
            dumpField(key, value, level, depth);
        }
    }
    for (std::size_t index = 0; index < container.elements().size(); ++index) {
        dumpField(std::to_string(index), container.at(index), level, depth);
    }
}

} // namespace

void setWriter(Ref<foundation::Logger> logger) {
    instance<Writer>().logger = std::move(logger);
}

void parseResponse(const Value& reply, int depth) {
    if (!reply.isTruthy()) {
        write("no response");
    } else if (const auto* const xml = reply.unbox<Xml>()) {
        write("Respone type: XML");
        write(xml->toXmlString());
    } else if (reply.is<std::string>() || reply.is<double>()) {
        write("Respone type: String/Number");
        write(reply.toText());
    } else {
        write(reply.is<Array>() ? "Respone type: Array" : "Respone type: Object");
        dumpFields(reply, 0, depth);
    }
}

} // namespace zorbel::analytics::ResponseParser

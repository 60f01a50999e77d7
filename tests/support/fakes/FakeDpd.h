#pragma once
// DPD's web interface on 127.0.0.1 (HTTP, or HTTPS with a certificate of the test authority): it records
// every request and answers each path with what the test chose; the answer shapes below are
// DPD's.
#include "tests/support/fakes/FakeHttpPeer.h"

#include <string>
#include <vector>

namespace fltest {

class FakeDpd : public FakeHttpPeer {
public:
    using FakeHttpPeer::FakeHttpPeer;

    // {"id": <id>, "parcels": [{"id": <p>}, ...]}; a quoted id when `quoted`.
    static HttpAnswer shipment(const std::string& id, const std::vector<std::string>& parcels, bool quoted = true) {
        const auto value = [&](const std::string& v) { return quoted ? "\"" + v + "\"" : v; };
        std::string list;
        for (const auto& p : parcels) list += (list.empty() ? "" : ",") + std::string("{\"id\":") + value(p) + "}";
        return jsonAnswer("{\"id\":" + value(id) + ",\"parcels\":[" + list + "],\"price\":{\"total\":12.5}}");
    }
    // DPD's error object: {"error": {"code": ..., "message": <text>}}
    static HttpAnswer error(const std::string& text, int status = 200) {
        return jsonAnswer("{\"error\":{\"code\":4,\"message\":\"" + text + "\",\"id\":\"e1\"}}", status);
    }
    static HttpAnswer pdf(const std::string& marker = "label") {
        return {200, "application/pdf", QByteArray::fromStdString("%PDF-1.4\n% " + marker + "\n%%EOF\n")};
    }
    static HttpAnswer text(const std::string& body) { return {200, "text/plain", QByteArray::fromStdString(body)}; }
    static HttpAnswer dataSend(const std::string& status, const std::string& errlog, int parcels) {
        return jsonAnswer("{\"status\":\"" + status + "\",\"errlog\":\"" + errlog + "\",\"parcels\":" +
                          std::to_string(parcels) + "}");
    }
};

} // namespace fltest

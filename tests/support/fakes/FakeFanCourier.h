#pragma once
// Fan Courier on loopback over HTTPS, both interfaces: the older form posts
// ("/import_awb_integrat.php", "/view_awb_integrat_pdf.php", "/delete_awb_integrat.php") and
// the JSON API ("/login", "/intern-awb", "/awb/label", "/awb"), answering as the courier does:
// its JSON successes and refusals, a PDF, an HTML maintenance page with 503, or silence.
#include "FakeHttpPeer.h"

namespace fltest {

class FakeFanCourier : public FakeHttpPeer {
public:
    static constexpr const char* kToken = "eyJ0eXAi.FAN-tok+/=";

    explicit FakeFanCourier(bool trusted = true) : FakeHttpPeer(trusted ? Transport::Https : Transport::HttpsSelfSigned) { answer("/login", token()); }

    static HttpAnswer json(int status, const QByteArray& body) { return {status, "application/json", body, 0}; }
    static HttpAnswer token(const QByteArray& t = kToken) {
        return json(200, "{\"status\":\"success\",\"data\":{\"token\":\"" + t + "\",\"expiresAt\":\"2026-12-15 08:00:00\"}}");
    }
    static HttpAnswer loginRefused() { return json(401, "{\"status\":\"fail\",\"message\":\"Invalid credentials\"}"); }
    static HttpAnswer created(const QByteArray& awb) {
        return json(200, "{\"response\":[{\"index\":1,\"errors\":null,\"awbNumber\":" + awb + ",\"cost\":18.5,\"currency\":\"RON\"}]}");
    }
    static HttpAnswer refusal(int status, const QByteArray& message) {
        return json(status, "{\"status\":\"fail\",\"message\":\"" + message + "\"}");
    }
    static HttpAnswer pdf(const QByteArray& marker = "eticheta") {
        return {200, "application/pdf", "%PDF-1.4\n% " + marker + "\n%%EOF\n", 0};
    }
    static HttpAnswer apiDeleted() { return json(200, "{\"status\":\"success\",\"data\":\"AWB-ul a fost sters cu succes\"}"); }
    static HttpAnswer text(const QByteArray& body, int status = 200) { return {status, "text/html; charset=UTF-8", body, 0}; }
};

} // namespace fltest

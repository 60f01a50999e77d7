#pragma once
// NemoExpres's JSON interface on 127.0.0.1 (HTTP, or HTTPS with a certificate of the test authority): it
// records every request and answers each path with what the test chose; the answer shapes below
// are the service's.
#include "tests/support/fakes/FakeHttpPeer.h"

#include <string>

namespace fltest {

class FakeNemoExpres : public FakeHttpPeer {
public:
    using FakeHttpPeer::FakeHttpPeer;

    static HttpAnswer created(const std::string& awb) {
        return jsonAnswer("{\"isError\":false,\"results\":[{\"awb\":\"" + awb + "\",\"barcode\":\"B" + awb +
                          "\"}],\"messages\":[]}");
    }
    // "isError" true with the messages given as JSON (an array or a text)
    static HttpAnswer refused(const std::string& messagesJson) {
        return jsonAnswer("{\"isError\":true,\"results\":null,\"messages\":" + messagesJson + "}");
    }
    static HttpAnswer deleted(const std::string& status) {
        return jsonAnswer("{\"isError\":false,\"data\":[{\"awb\":\"1\",\"status\":\"" + status + "\"}]}");
    }
    static HttpAnswer deleteRefused(const std::string& message) {
        return jsonAnswer("{\"isError\":true,\"messages\":[\"" + message + "\"]}");
    }
    static HttpAnswer status(const std::string& status, const std::string& date) {
        return jsonAnswer("{\"data\":[{\"status\":\"" + status + "\",\"date\":\"" + date + "\"}]}");
    }
};

} // namespace fltest

#pragma once
// The public company-data service on loopback: one XML document per fiscal code at
// "/api/companies/<code>.xml", written as the service writes them (dashed names, typed Booleans,
// nil="true" for an empty value), and the ways it fails.
#include "FakeWebSite.h"

#include <optional>
#include <utility>

class FakeCompanyData : public FakeWebSite {
public:
    // A document's nodes in order; a value of nullopt is written nil="true".
    struct Company {
        std::vector<std::pair<std::string, std::optional<std::string>>> nodes;
        bool nestedNameFirst = false;   // an administrator's <name> before the company's
        std::string vatType = "boolean";
    };
    static Company full(const std::string& cif, const std::string& name, std::optional<std::string> vat = "true",
                        const std::string& registration = "J12/1234/2005") {
        Company c;
        c.nodes = {{"address", "Str. Memorandumului 28"}, {"authorization-number", "AUT-77"}, {"cif", cif},
                   {"city", "Cluj-Napoca"}, {"name", name}, {"phone", "0264 595 111"},
                   {"registration-id", registration}, {"state", "Cluj"}, {"zip", "400114"}};
        if (vat) c.nodes.push_back({"vat", *vat});
        return c;
    }
    static std::string xml(const Company& c) {
        std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<company>\n";
        if (c.nestedNameFirst)
            s += "  <administrators type=\"array\">\n    <administrator>\n      <name>POPESCU ADMINISTRATOR</name>\n"
                 "    </administrator>\n  </administrators>\n";
        for (const auto& [name, value] : c.nodes) {
            const std::string type = name == "vat" ? " type=\"" + c.vatType + "\"" : std::string();
            if (value) s += "  <" + name + type + ">" + *value + "</" + name + ">\n";
            else s += "  <" + name + type + " nil=\"true\"/>\n";
        }
        return s + "</company>\n";
    }
    static std::string path(const std::string& code) { return "/api/companies/" + code + ".xml"; }

    void company(const std::string& code, const Company& c) { answer(path(code), {200, "application/xml", xml(c), 0}); }
    // The service's "not found": 404 with a JSON body, in its two wordings.
    void notFound(const std::string& code, bool errorsArray = false) {
        answer(path(code), {404, "application/json",
                            errorsArray ? "{\"errors\":[{\"status\":404,\"title\":\"Not found\"}]}"
                                        : "{\"error\":\"Company not found\"}",
                            0});
    }
    static Answer maintenance(int status) {
        return {status, "text/html",
                "<!DOCTYPE html>\n<html><head><title>Mentenanta</title></head><body><h1>Revenim in curand</h1>"
                "</body></html>",
                0};
    }
    // The address search's answer (a JSON array of flat objects), from now on.
    void addresses(const std::string& json, int status = 200, const std::string& contentType = "application/json") {
        answer(addressesPath(), {status, contentType, json, 0});
    }
    static std::string addressesPath() { return "/api/addresses.json"; }
    static Answer notXml() { return {200, "text/plain", "Internal error, try later", 0}; }
    static Answer silence(int ms) { return {200, "application/xml", "<company/>", ms}; }
};

#pragma once
// The Ministry of Finance's fiscal-code page on loopback: "/infocodfiscal.html" answers a GET with
// its form (hidden inputs, the code field, the captcha, the submit "B1", tags and names in mixed
// case) and the submitted form, or a GET with "?cod=", with the answer page: four tables of
// layout (nested ones among them) and then the result table of 28 label/value rows.
#include "FakeWebSite.h"

#include <string>
#include <vector>

class FakeMfin : public FakeWebSite {
public:
    static constexpr const char* kPath = "/infocodfiscal.html";

    static std::string formPage(bool withSubmit = true, bool withCode = true) {
        std::string s =
            "<HTML><HEAD><TITLE>Informatii agenti economici</TITLE></HEAD>\n<BODY>\n"
            "<TABLE><TR><TD>antet</TD></TR></TABLE>\n"
            "<Form Name=\"frmCod\" Method=\"Post\" Action=\"/infocodfiscal.html\">\n"
            "<INPUT Type=\"Hidden\" Name=\"pagina\" Value=\"domenii\">\n"
            "<input type=\"hidden\" name=\"sesiune\" value=\"a b&amp;c\">\n";
        if (withCode) s += "<Input TYPE=\"Text\" NAME=\"Cod\" value=\"\" size=\"10\">\n";
        s += "<input type=\"text\" name=\"captcha\" value=\"\">\n";
        if (withSubmit) s += "<INPUT type=\"SUBMIT\" name=\"B1\" value=\"VIZUALIZARE\">\n";
        if (withSubmit) s += "<input type=\"submit\" name=\"B2\" value=\"ALT BUTON\">\n";
        s += "</Form>\n";
        // a second code field further down never wins
        if (withSubmit && withCode)
            s += "<form action=\"/alt.html\"><input name=\"COD\" value=\"x\"><input type=\"submit\" name=\"B9\"></form>\n";
        return s + "</BODY></HTML>\n";
    }

    static const std::vector<std::string>& labels() {
        static const std::vector<std::string> l = {
            "Denumire platitor:", "Adresa:", "Judetul:", "Numar de inmatriculare la Registrul Comertului:",
            "Act autorizare:", "Codul postal:", "Telefon:", "Fax:", "Stare societate:",
            "Observatii privind societatea comerciala:", "Data inregistrarii ultimei declaratii:",
            "Data ultimei prelucrari:", "Impozit pe profit:", "Impozit pe veniturile microintreprinderilor:", "Accize:",
            "Taxa pe valoarea adaugata:", "Contributia de asigurari sociale:",
            "Contributia de asigurare pentru accidente de munca:", "Contributia de asigurari pentru somaj:",
            "Contributia angajatorilor pentru Fondul de garantare:", "Contributia pentru asigurari de sanatate:",
            "Contributii pentru concedii si indemnizatii:", "Taxa jocuri de noroc:",
            "Impozit pe veniturile din salarii:", "Impozit pe constructii:",
            "Impozit la titeiul si la gazele naturale:", "Redevente miniere:", "Redevente petroliere:"};
        return l;
    }

    // The answer page with these values (one per row; fewer or more rows as given).
    static std::string answerPage(const std::vector<std::string>& values, bool tbody, bool iso88592 = false) {
        std::string s = "<html><head>";
        if (iso88592) s += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-2\">";
        s += "</head><body>\n"
             "<table><tr><td>meniu<table><tr><td>imbricat</td></tr></table></td></tr></table>\n"
             "<table><tr><td>titlu</td></tr></table>\n"
             "<table><tr><td>AGENTUL ECONOMIC CU CODUL</td></tr></table>\n";
        s += "<TABLE border=\"1\">\n";
        if (tbody) s += "<TBODY>\n";
        for (size_t i = 0; i < values.size(); ++i) {
            const std::string label = i < labels().size() ? labels()[i] : "Rand suplimentar:";
            s += "<TR><TD><b>" + label + "</b></TD><TD>  " + values[i] + " &nbsp;</TD></TR>\n";
        }
        if (tbody) s += "</TBODY>\n";
        s += "</TABLE>\n</body></html>\n";
        return iso88592 ? toIso88592(s) : s;
    }
    static std::string unknownPage() { return answerPage({"Codul fiscal nu este valid"}, false); }
    static std::string maintenancePage() { return "<html><body><h1>Site in mentenanta</h1></body></html>"; }

    // Romanian letters into ISO-8859-2; the rest is ASCII here.
    static std::string toIso88592(const std::string& utf8) {
        const std::vector<std::pair<std::string, char>> map = {
            {"\xC5\x9E", char(0xAA)}, {"\xC5\x9F", char(0xBA)}, {"\xC5\xA2", char(0xDE)}, {"\xC5\xA3", char(0xFE)},
            {"\xC4\x82", char(0xC3)}, {"\xC4\x83", char(0xE3)}, {"\xC3\x82", char(0xC2)}, {"\xC3\xA2", char(0xE2)},
            {"\xC3\x8E", char(0xCE)}, {"\xC3\xAE", char(0xEE)}};
        std::string out;
        for (size_t i = 0; i < utf8.size();) {
            bool done = false;
            for (const auto& [u, c] : map)
                if (utf8.compare(i, u.size(), u) == 0) {
                    out += c;
                    i += u.size();
                    done = true;
                    break;
                }
            if (!done) out += utf8[i++];
        }
        return out;
    }
};

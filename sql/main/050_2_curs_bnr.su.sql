-- The National Bank of Romania's reference rates, read by the database server from the bank's
-- XML feed (address in config_curs_bnr). The server fetches them itself so that every module of
-- the suite gets the same rates from `select * from o_curs_bnr()`, whichever program asks.

-- ---------------------------------------------------------------------------------------------
-- o_curs_bnr_zi: the rates the bank published for one day, per unit of currency; no rows for a
-- day without rates (weekend, holiday, not published yet).
-- The latest day's file answers for its own day; an earlier day is looked up in the ten-day file
-- and then in the yearly file beside it. The files read are kept for the rest of the statement,
-- so a statement that asks for many days reads each file once.
create or replace function o_curs_bnr_zi(pdata_curs date)
returns table (moneda varchar(3), curs_bnr numeric)
language plpython3u volatile
rows 40
as $$
import datetime
import re
import ssl
import threading
import urllib.error
import urllib.parse
import urllib.request
import xml.etree.ElementTree as ET
from decimal import Decimal, InvalidOperation

MAX_OCTETI = 32 * 1024 * 1024

setari = plpy.execute(
    "select url_curs_bnr, timeout_secunde, statement_timestamp()::text as momentul"
    "  from config_curs_bnr")
if setari.nrows() != 1:
    plpy.error("Lipseste adresa cursului BNR (tabela config_curs_bnr).")
url_zi = setari[0]["url_curs_bnr"]
timeout = setari[0]["timeout_secunde"]

cache = SD.get("cache")
if cache is None or cache["momentul"] != setari[0]["momentul"]:
    cache = {"momentul": setari[0]["momentul"], "documente": {}}
    SD["cache"] = cache


class FaraSchimbareProtocol(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, req, fp, code, msg, headers, newurl):
        if urllib.parse.urlsplit(newurl).scheme not in ("http", "https"):
            raise urllib.error.HTTPError(newurl, code, "redirectionare refuzata", headers, fp)
        return super().redirect_request(req, fp, code, msg, headers, newurl)


def nume_local(tag):
    return tag.rsplit("}", 1)[-1] if isinstance(tag, str) else ""


def nu_este_documentul(url, motiv):
    plpy.error("Raspunsul de la %s nu este documentul cursurilor BNR: %s." % (url, motiv))


def descarca(url):
    if urllib.parse.urlsplit(url).scheme not in ("http", "https"):
        plpy.error("Adresa cursului BNR trebuie sa inceapa cu http:// sau https://: %s" % url)
    deschizator = urllib.request.build_opener(
        urllib.request.HTTPSHandler(context=ssl.create_default_context()),
        FaraSchimbareProtocol())
    cerere = urllib.request.Request(url, headers={"User-Agent": "Fundarelista",
                                                  "Accept": "application/xml, text/xml"})
    # The download runs in a thread of its own: a blocked read does not see the statement's cancel
    # request, which this thread takes between short waits (the query it runs stops there). The
    # thread calls nothing of the server's and ends at its own time-out at the latest.
    rezultat = {}

    def citeste_raspunsul():
        try:
            with deschizator.open(cerere, timeout=timeout) as raspuns:
                rezultat["corp"] = raspuns.read(MAX_OCTETI + 1)
        except Exception as e:
            rezultat["eroare"] = e

    fir = threading.Thread(target=citeste_raspunsul, daemon=True)
    fir.start()
    while fir.is_alive():
        fir.join(0.2)
        plpy.execute("select 1")
    try:
        if "eroare" in rezultat:
            raise rezultat["eroare"]
        corp = rezultat["corp"]
    except urllib.error.HTTPError as e:
        plpy.error("Cursul BNR nu poate fi citit de la %s: HTTP %s %s" % (url, e.code, e.reason))
    except (urllib.error.URLError, OSError, ValueError) as e:
        motiv = getattr(e, "reason", None) or e
        plpy.error("Cursul BNR nu poate fi citit de la %s: %s" % (url, motiv))
    if len(corp) > MAX_OCTETI:
        nu_este_documentul(url, "raspunsul depaseste %d octeti" % MAX_OCTETI)
    return corp


# {zi: {moneda: curs pe unitate}}
def citeste(url, corp):
    if not corp.strip():
        nu_este_documentul(url, "raspuns gol")
    # the rate document has no DOCTYPE; an HTML page usually starts with one
    if b"<!doctype" in corp.lower():
        nu_este_documentul(url, "contine DOCTYPE (pagina HTML?)")
    try:
        radacina = ET.fromstring(corp)
    except ET.ParseError as e:
        nu_este_documentul(url, "XML invalid (%s)" % e)
    if nume_local(radacina.tag) != "DataSet":
        nu_este_documentul(url, "elementul principal este <%s>" % nume_local(radacina.tag))
    corpuri = [e for e in radacina if nume_local(e.tag) == "Body"]
    if not corpuri:
        nu_este_documentul(url, "lipseste elementul Body")
    zile = {}
    for body in corpuri:
        for e in body:
            if nume_local(e.tag) == "OrigCurrency" and (e.text or "").strip() != "RON":
                nu_este_documentul(url, "cursurile nu sunt fata de RON")
        for cub in body.iter():
            if nume_local(cub.tag) != "Cube":
                continue
            try:
                zi = datetime.date.fromisoformat((cub.get("date") or "").strip())
            except ValueError:
                nu_este_documentul(url, "data invalida '%s'" % cub.get("date"))
            cursuri = zile.setdefault(zi, {})
            for rata in cub:
                if nume_local(rata.tag) != "Rate":
                    continue
                moneda = (rata.get("currency") or "").strip().upper()
                try:
                    valoare = Decimal((rata.text or "").strip())
                    multiplicator = int((rata.get("multiplier") or "1").strip())
                except (InvalidOperation, ValueError):
                    valoare, multiplicator = None, 0
                if (not re.fullmatch(r"[A-Z]{3}", moneda) or valoare is None
                        or not valoare.is_finite() or valoare < 0 or multiplicator <= 0):
                    nu_este_documentul(url, "curs invalid pentru %s la %s" % (moneda or "?", zi))
                cursuri[moneda] = valoare / multiplicator
    return zile


def document(url):
    if url not in cache["documente"]:
        cache["documente"][url] = citeste(url, descarca(url))
    return cache["documente"][url]


def randuri(zile, zi):
    return sorted(zile.get(zi, {}).items())


zi = datetime.date.fromisoformat(pdata_curs)
ultimul = document(url_zi)
if not ultimul or zi >= max(ultimul):
    return randuri(ultimul, zi)
zece_zile = document(urllib.parse.urljoin(url_zi, "nbrfxrates10days.xml"))
if zece_zile and zi >= min(zece_zile):
    return randuri(zece_zile, zi)
return randuri(document(urllib.parse.urljoin(url_zi, "files/xml/years/nbrfxrates%d.xml" % zi.year)), zi)
$$;

-- ---------------------------------------------------------------------------------------------
-- o_curs_bnr: every rate the bank has published, as (data_curs, moneda, curs_bnr).
-- A plain SQL function over a calendar, which PostgreSQL inlines into the calling query: the
-- caller's `where data_curs = ...` filters the calendar before any file is read, so asking for
-- one day reads only what that day needs.
create or replace function o_curs_bnr()
returns table (data_curs date, moneda varchar(3), curs_bnr numeric)
language sql stable
as $$
    select zi.data_curs, r.moneda, r.curs_bnr
      from (select date '2005-01-01' + n as data_curs
              from generate_series(0, current_date - date '2005-01-01') as n) as zi
     cross join lateral o_curs_bnr_zi(zi.data_curs) as r
$$;

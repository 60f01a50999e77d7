-- The logistics partner (DSV) that keeps the stock of a warehouse: the delivery orders sent to it
-- and the files fetched from its outbox, with the despatch advices applied from them.

-- A document counts as sent to the partner once its row here names the partner.
create table doc_stoc_extern (
    data_doc                 date not null,
    tip_doc                  varchar(7) not null,
    nr_doc                   varchar(15) not null,
    data_comanda_livrare     timestamp,
    firma_externalizare_stoc varchar(200),
    primary key (data_doc, tip_doc, nr_doc),
    foreign key (data_doc, tip_doc, nr_doc) references doc on update cascade on delete cascade
);

-- Every file fetched from a partner, as it came. The key is the moment it was stored (UTC, with
-- microseconds, as text): unique, and in the order the files arrived. A file already stored
-- (same partner, name and content) is not stored again.
create table mesaje_externe (
    data_preluare_fisier text primary key
        default to_char(clock_timestamp() at time zone 'UTC', 'YYYY-MM-DD HH24:MI:SS.US'),
    de_la_cine           varchar(50) not null,
    nume_fisier          text not null,
    continut_fisier      text not null,
    data_preluare_in_quv timestamp,
    err_msg              text,
    info                 text
);
create unique index mesaje_externe_fisier on mesaje_externe (de_la_cine, nume_fisier, md5(continut_fisier));
create index mesaje_externe_neprelucrate on mesaje_externe (de_la_cine, data_preluare_fisier)
    where data_preluare_in_quv is null;

-- An advice names its articles by code: one lookup per line.
create index if not exists articol_cod_art on articol (cod_art);

-- The despatch advices applied, once each, and their lines.
create table doc_stoc_extern_aviz (
    nr_aviz              varchar(50) primary key,
    doc_id               bigint not null,
    data_doc             date not null,
    tip_doc              varchar(7) not null,
    nr_doc               varchar(23) not null,
    data_expediere       timestamptz not null,
    awb                  varchar(50),
    data_preluare_fisier text not null references mesaje_externe,
    data_aplicare        timestamp not null default localtimestamp
);
create index doc_stoc_extern_aviz_doc on doc_stoc_extern_aviz (doc_id);

create table doc_stoc_extern_aviz_poz (
    nr_aviz           varchar(50) not null references doc_stoc_extern_aviz on delete cascade,
    nr_linie          integer not null,
    nr_linie_comanda  integer not null,
    cod_art           varchar(20) not null,
    articol           varchar(300) not null,
    cantitate         numeric(18,3) not null,
    primary key (nr_aviz, nr_linie)
);

-- ---------------------------------------------------------------------------------------------
-- o_externalizare_aviz_dsv: the delivery order (INSDES) of a document, or the reason there is
-- none in perr. Reads only. A sample of what it returns:
--
-- <?xml version="1.0" encoding="UTF-8"?>
-- <INSDES><doc_id>57</doc_id><data_doc>2026-12-14</data_doc><tip_doc>AVZ</tip_doc>
--   <nr_doc>1001</nr_doc><magazie>M01</magazie>
--   <destinatar><nume>ALFA &amp; BETA SRL</nume><cod_fiscal>RO123</cod_fiscal><tara>RO</tara>
--     <judet>CJ</judet><localitate>Cluj-Napoca</localitate><adresa>Str. Mare 5</adresa>
--     <cod_postal>400001</cod_postal></destinatar>
--   <linii><linie><nr>1</nr><cod_art>A100</cod_art><cod_bare>5940000000017</cod_bare>
--     <denumire>Surub M6</denumire><um>buc</um><cantitate>12.000</cantitate></linie></linii>
-- </INSDES>
create or replace function o_externalizare_aviz_dsv(pdatadoc date, ptipdoc text, pnrdoc text,
                                                    out aviz_xml_dsv text, out perr text)
language plpgsql stable
as $$
declare
    d record;
    bad record;
    v_lines integer;
    v_dest xml;
    v_lin xml;
begin
    aviz_xml_dsv := null;
    perr := null;
    select doc.doc_id, doc.data_doc, doc.tip_doc, doc.nr_doc, doc.magazie_sursa, doc.partener
      into d
      from doc
     where doc.data_doc = pdatadoc and doc.tip_doc = ptipdoc and doc.nr_doc = pnrdoc;
    if not found then
        perr := format('Documentul %s %s din %s nu exista.', ptipdoc, pnrdoc, to_char(pdatadoc, 'DD.MM.YYYY'));
        return;
    end if;

    select count(*) into v_lines
      from doc_poz p where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc;
    if v_lines = 0 then
        perr := format('Documentul %s %s nu are linii.', d.tip_doc, d.nr_doc);
        return;
    end if;

    select l.nr, l.articol, l.cod_art, l.cant into bad
      from (select row_number() over (order by p.doc_poz_id) as nr, p.articol, a.cod_art, p.cant
              from doc_poz p left join articol a on a.articol = p.articol
             where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc) l
     where coalesce(btrim(l.cod_art), '') = '' or l.cant is null or l.cant <= 0
     order by l.nr
     limit 1;
    if found then
        if coalesce(btrim(bad.cod_art), '') = '' then
            perr := format('Linia %s: articolul "%s" nu are cod (cod_art).', bad.nr, bad.articol);
        else
            perr := format('Linia %s: cantitatea articolului "%s" trebuie sa fie mai mare decat 0 (este %s).',
                           bad.nr, bad.articol, coalesce(bad.cant::text, 'necompletata'));
        end if;
        return;
    end if;

    select xmlelement(name destinatar,
               xmlforest(pa.partener as nume, pa.cod_cci as cod_fiscal, pa.tara as tara, pa.judet_ro as judet,
                         pa.localit as localitate, pa.adresa as adresa, pa.cod_postal_adresa as cod_postal))
      into v_dest
      from partener pa where pa.partener = d.partener;
    if v_dest is null then
        v_dest := xmlelement(name destinatar, xmlforest(d.partener as nume));
    end if;

    select xmlagg(xmlelement(name linie,
                      xmlforest(l.nr as nr, l.cod_art as cod_art, l.cod_bare as cod_bare, l.articol as denumire,
                                l.um as um, l.cant::text as cantitate))
                  order by l.nr)
      into v_lin
      from (select row_number() over (order by p.doc_poz_id) as nr, p.articol, a.cod_art, a.cod_bare, a.um, p.cant
              from doc_poz p join articol a on a.articol = p.articol
             where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc) l;

    aviz_xml_dsv := '<?xml version="1.0" encoding="UTF-8"?>' || chr(10) ||
        xmlelement(name "INSDES",
            xmlforest(d.doc_id::text as doc_id, to_char(d.data_doc, 'YYYY-MM-DD') as data_doc, d.tip_doc as tip_doc,
                      d.nr_doc as nr_doc, d.magazie_sursa as magazie),
            v_dest,
            xmlelement(name linii, v_lin))::text;
end;
$$;

-- ---------------------------------------------------------------------------------------------
-- o_dsv_preluare_xml_conf_livrare: applies one stored despatch advice (DESADV) to the order it
-- answers. True when applied (or applied before); false with err_msg set when not, and then
-- nothing of it is kept: the row comes again at the next fetch. A sample:
--
-- <?xml version="1.0" encoding="UTF-8"?>
-- <DESADV><nr_aviz>DSV-2026-000123</nr_aviz><doc_id>57</doc_id>
--   <data_expediere>2026-12-14T15:30:00+02:00</data_expediere><awb>1Z999</awb>
--   <linii><linie><nr_linie_comanda>1</nr_linie_comanda><cod_art>A100</cod_art>
--     <cantitate>10.000</cantitate></linie></linii>
-- </DESADV>
create or replace function o_dsv_preluare_xml_conf_livrare(pdatapreluarefisier text)
returns boolean
language plpgsql volatile
as $$
declare
    m record;
    d record;
    l record;
    ol record;
    x xml;
    v_root text;
    v_nr text;
    v_docid_txt text;
    v_docid bigint;
    v_exp_txt text;
    v_exp timestamptz;
    v_awb text;
    v_art text;
    v_qty numeric;
    v_lines integer := 0;
    v_info text := '';
    v_msg text;
    v_prev text;
begin
    select me.data_preluare_fisier, me.de_la_cine, me.nume_fisier, me.continut_fisier, me.data_preluare_in_quv
      into m
      from mesaje_externe me
     where me.data_preluare_fisier = pdatapreluarefisier
       for update;
    if not found then
        return false;
    end if;
    if m.data_preluare_in_quv is not null then
        return true;
    end if;

    begin
        begin
            x := xmlparse(document m.continut_fisier);
        exception when others then
            raise exception 'Fisierul % nu este un XML corect: %', m.nume_fisier, sqlerrm;
        end;
        v_root := (xpath('name(/*)', x))[1]::text;
        if v_root is distinct from 'DESADV' then
            raise exception 'Fisierul % nu este un aviz de expeditie (DESADV), ci %.', m.nume_fisier, coalesce(v_root, '?');
        end if;
        v_nr := btrim((xpath('/DESADV/nr_aviz/text()', x))[1]::text);
        v_docid_txt := btrim((xpath('/DESADV/doc_id/text()', x))[1]::text);
        v_exp_txt := btrim((xpath('/DESADV/data_expediere/text()', x))[1]::text);
        v_awb := nullif(btrim((xpath('/DESADV/awb/text()', x))[1]::text), '');
        if coalesce(v_nr, '') = '' then
            raise exception 'Avizul nu are numar (nr_aviz).';
        end if;

        select a.data_preluare_fisier into v_prev from doc_stoc_extern_aviz a where a.nr_aviz = v_nr;
        if found then
            update mesaje_externe
               set data_preluare_in_quv = localtimestamp, err_msg = null,
                   info = format('Avizul %s a fost aplicat deja (mesajul din %s); nu s-a schimbat nimic.', v_nr, v_prev)
             where data_preluare_fisier = m.data_preluare_fisier;
            return true;
        end if;

        if v_docid_txt is null or v_docid_txt !~ '^[0-9]{1,19}$' then
            raise exception 'Avizul %: doc_id "%" nu este un numar de comanda.', v_nr, coalesce(v_docid_txt, '');
        end if;
        v_docid := v_docid_txt::bigint;
        select doc.data_doc, doc.tip_doc, doc.nr_doc into d from doc where doc.doc_id = v_docid;
        if not found then
            raise exception 'Avizul %: comanda cu doc_id % nu exista.', v_nr, v_docid;
        end if;
        if not exists (select 1 from doc_stoc_extern e
                        where e.data_doc = d.data_doc and e.tip_doc = d.tip_doc and e.nr_doc = d.nr_doc
                          and e.firma_externalizare_stoc = 'DSV') then
            raise exception 'Avizul %: documentul % % (doc_id %) nu a fost trimis la DSV.', v_nr, d.tip_doc, d.nr_doc, v_docid;
        end if;
        if v_exp_txt is null or v_exp_txt !~ '^\d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2}(:\d{2}(\.\d+)?)?(Z|[+-]\d{2}(:?\d{2})?)$' then
            raise exception 'Avizul %: data expedierii "%" nu are forma an-luna-ziT ora:minut cu fusul orar.', v_nr, coalesce(v_exp_txt, '');
        end if;
        v_exp := v_exp_txt::timestamptz;

        insert into doc_stoc_extern_aviz (nr_aviz, doc_id, data_doc, tip_doc, nr_doc, data_expediere, awb, data_preluare_fisier)
        values (v_nr, v_docid, d.data_doc, d.tip_doc, d.nr_doc, v_exp, v_awb, m.data_preluare_fisier);

        for l in select t.ord, btrim(t.nr_linie_comanda) as nr_linie_comanda, btrim(t.cod_art) as cod_art, btrim(t.cantitate) as cantitate
                   from xmltable('/DESADV/linii/linie' passing x
                                 columns ord for ordinality,
                                         nr_linie_comanda text path 'nr_linie_comanda',
                                         cod_art text path 'cod_art',
                                         cantitate text path 'cantitate') t
                  order by t.ord
        loop
            v_lines := v_lines + 1;
            if l.nr_linie_comanda is null or l.nr_linie_comanda !~ '^[0-9]{1,9}$' then
                raise exception 'Avizul %, linia %: linia comenzii "%" nu este un numar.', v_nr, l.ord, coalesce(l.nr_linie_comanda, '');
            end if;
            select a.articol into v_art from articol a where a.cod_art = l.cod_art limit 1;
            if v_art is null then
                raise exception 'Avizul %, linia %: articolul cu codul "%" nu exista.', v_nr, l.ord, coalesce(l.cod_art, '');
            end if;
            select o.articol, o.cant into ol
              from (select row_number() over (order by p.doc_poz_id) as nr, p.articol, p.cant
                      from doc_poz p
                     where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc) o
             where o.nr = l.nr_linie_comanda::integer;
            if not found then
                raise exception 'Avizul %, linia %: comanda nu are linia %.', v_nr, l.ord, l.nr_linie_comanda;
            end if;
            if ol.articol <> v_art then
                raise exception 'Avizul %, linia %: pe linia % a comenzii este articolul "%", nu "%".',
                                v_nr, l.ord, l.nr_linie_comanda, ol.articol, v_art;
            end if;
            if l.cantitate is null or l.cantitate !~ '^[0-9]{1,15}(\.[0-9]{1,3})?$' or l.cantitate::numeric <= 0 then
                raise exception 'Avizul %, linia %: cantitatea "%" nu este un numar mai mare decat 0 scris cu punct zecimal.',
                                v_nr, l.ord, coalesce(l.cantitate, '');
            end if;
            v_qty := l.cantitate::numeric;
            insert into doc_stoc_extern_aviz_poz (nr_aviz, nr_linie, nr_linie_comanda, cod_art, articol, cantitate)
            values (v_nr, l.ord, l.nr_linie_comanda::integer, l.cod_art, v_art, v_qty);
        end loop;
        if v_lines = 0 then
            raise exception 'Avizul % nu are linii.', v_nr;
        end if;

        -- what was shipped so far against what was ordered, per order line
        for ol in select o.nr, o.articol, o.cant, coalesce(s.livrat, 0) as livrat
                    from (select row_number() over (order by p.doc_poz_id) as nr, p.articol, p.cant
                            from doc_poz p
                           where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc) o
                    left join (select ap.nr_linie_comanda, sum(ap.cantitate) as livrat
                                 from doc_stoc_extern_aviz a join doc_stoc_extern_aviz_poz ap on ap.nr_aviz = a.nr_aviz
                                where a.doc_id = v_docid
                                group by ap.nr_linie_comanda) s on s.nr_linie_comanda = o.nr
                   where coalesce(s.livrat, 0) <> o.cant
                   order by o.nr
        loop
            v_info := v_info || format('Linia %s (%s): comandat %s, livrat %s. ', ol.nr, ol.articol, ol.cant, ol.livrat);
        end loop;

        update mesaje_externe
           set data_preluare_in_quv = localtimestamp, err_msg = null,
               info = nullif(btrim(v_info), '')
         where data_preluare_fisier = m.data_preluare_fisier;
        return true;
    exception when others then
        get stacked diagnostics v_msg = message_text;
        update mesaje_externe set err_msg = v_msg where data_preluare_fisier = m.data_preluare_fisier;
        return false;
    end;
end;
$$;

-- Server functions the program calls. Each function sits in its own block so that the module
-- that owns its tables can replace it with `create or replace` (same name, arguments and results).
-- Functions whose tables belong to a later module raise feature_not_supported until then.

-- ---------------------------------------------------------------------------------------------
-- o_super_login_log_apl: login and logout log kept by the server.
create or replace function o_super_login_log_apl(putiliz text, paplic text, pactiune text)
returns boolean
language plpgsql volatile
as $$
begin
    insert into super_login_log_apl_fn (utiliz, aplic, actiune)
    values (putiliz, paplic, pactiune);
    return true;
end;
$$;

-- ---------------------------------------------------------------------------------------------
-- o_verif_iban: ISO 13616 check. Blanks are ignored and letters may be typed in either case;
-- the length must be the one registered for the country.
create or replace function o_verif_iban(piban text)
returns boolean
language plpgsql stable parallel safe
as $$
declare
    v_iban     text := upper(regexp_replace(coalesce(piban, ''), '[[:space:]]', '', 'g'));
    v_lungime  smallint;
    v_sir      text;
    v_cod      integer;
    v_rest     integer := 0;
begin
    if v_iban !~ '^[A-Z]{2}[0-9]{2}[A-Z0-9]+$' then
        return false;
    end if;
    select lungime into v_lungime from iban_lungime_tara where tara = left(v_iban, 2);
    if v_lungime is null or length(v_iban) <> v_lungime then
        return false;
    end if;
    -- country and check digits go to the end; letters count as 10..35; the remainder is
    -- carried digit by digit so that no big number is built
    v_sir := substr(v_iban, 5) || left(v_iban, 4);
    for i in 1 .. length(v_sir) loop
        v_cod := ascii(substr(v_sir, i, 1));
        if v_cod between 48 and 57 then
            v_rest := (v_rest * 10 + v_cod - 48) % 97;
        else
            v_rest := (v_rest * 100 + v_cod - 55) % 97;
        end if;
    end loop;
    return v_rest = 1;
end;
$$;

-- ---------------------------------------------------------------------------------------------
-- o_gen_is_valid_cui: Romanian fiscal code (CUI/CIF). Called once per row on whole partner
-- lists, so it reads no table. Accepts an "RO" prefix in any case and blanks anywhere.
create or replace function o_gen_is_valid_cui(pcui text)
returns boolean
language plpgsql immutable parallel safe
as $$
declare
    v_cod    text := upper(regexp_replace(coalesce(pcui, ''), '[[:space:]]', '', 'g'));
    v_cheie  constant text := '753217532';
    v_n      integer;
    v_suma   integer := 0;
    v_control integer;
begin
    if left(v_cod, 2) = 'RO' then
        v_cod := substr(v_cod, 3);
    end if;
    if v_cod !~ '^[1-9][0-9]{1,9}$' then
        return false;
    end if;
    v_n := length(v_cod);
    -- the key is right-aligned on the digits before the control digit
    for i in 1 .. v_n - 1 loop
        v_suma := v_suma + (ascii(substr(v_cod, i, 1)) - 48)
                         * (ascii(substr(v_cheie, 10 - v_n + i, 1)) - 48);
    end loop;
    v_control := v_suma * 10 % 11;
    if v_control = 10 then
        v_control := 0;
    end if;
    return v_control = ascii(substr(v_cod, v_n, 1)) - 48;
end;
$$;

-- ---------------------------------------------------------------------------------------------
-- s_este_cnp: Romanian personal numeric code, SAALLZZJJNNNC.
-- S: 1/2 born 1900-1999, 3/4 born 1800-1899, 5/6 born 2000-2099; 7/8 foreign residents and
-- 9 foreigners carry no century, so their date only has to exist in some century (29 February
-- then needs a year divisible by 4; 00 counts, as 2000 was a leap year).
-- JJ: counties 01-46, 51, 52, and 70 for codes issued without regard to county.
-- 47 and 48 were Bucharest's sectors 7 and 8, merged into the others in 1979: those codes were
-- given only to people born by then, so they are accepted for births up to 1979 and refused
-- on any later code and on residents' codes.
create or replace function s_este_cnp(pcnp text)
returns boolean
language plpgsql immutable parallel safe
as $$
declare
    v_cnp    text := regexp_replace(coalesce(pcnp, ''), '[[:space:]]', '', 'g');
    v_cheie  constant text := '279146358279';
    v_sex    integer;
    v_an     integer;
    v_luna   integer;
    v_zi     integer;
    v_judet  integer;
    v_zile   integer;
    v_suma   integer := 0;
    v_control integer;
begin
    if v_cnp !~ '^[1-9][0-9]{12}$' then
        return false;
    end if;
    v_sex   := ascii(substr(v_cnp, 1, 1)) - 48;
    v_an    := substr(v_cnp, 2, 2)::integer;
    v_luna  := substr(v_cnp, 4, 2)::integer;
    v_zi    := substr(v_cnp, 6, 2)::integer;
    v_judet := substr(v_cnp, 8, 2)::integer;

    v_an := v_an + case
        when v_sex in (1, 2) then 1900
        when v_sex in (3, 4) then 1800
        else 2000
    end;

    if v_luna not between 1 and 12 then
        return false;
    end if;
    v_zile := case
        when v_luna = 2 then
            case when v_an % 4 = 0 and (v_an % 100 <> 0 or v_an % 400 = 0) then 29 else 28 end
        when v_luna in (4, 6, 9, 11) then 30
        else 31
    end;
    if v_zi not between 1 and v_zile then
        return false;
    end if;

    if not (v_judet between 1 and 46 or v_judet in (51, 52, 70)
            or (v_judet in (47, 48) and v_sex between 1 and 4 and v_an <= 1979)) then
        return false;
    end if;
    if substr(v_cnp, 10, 3) = '000' then
        return false;
    end if;

    for i in 1 .. 12 loop
        v_suma := v_suma + (ascii(substr(v_cnp, i, 1)) - 48)
                         * (ascii(substr(v_cheie, i, 1)) - 48);
    end loop;
    v_control := v_suma % 11;
    if v_control = 10 then
        v_control := 1;
    end if;
    return v_control = ascii(substr(v_cnp, 13, 1)) - 48;
end;
$$;

-- ---------------------------------------------------------------------------------------------
-- o_cui_atribut_fiscal: splits a fiscal code into its fiscal attribute ("RO" or '') and the bare
-- code, without any blanks. The bare code is what the tax authority is asked about.
create or replace function o_cui_atribut_fiscal(pcuiatributfiscal text,
                                                out patributfiscal text, out pcui text)
language plpgsql immutable parallel safe
as $$
declare
    v_cod text := regexp_replace(pcuiatributfiscal, '[[:space:]]', '', 'g');
begin
    if v_cod is null then
        return;
    end if;
    if upper(left(v_cod, 2)) = 'RO' then
        patributfiscal := 'RO';
        pcui := substr(v_cod, 3);
    else
        patributfiscal := '';
        pcui := v_cod;
    end if;
end;
$$;

-- ---------------------------------------------------------------------------------------------
-- romanian_fiscal_digits: the digits of a Romanian fiscal code, the only form in which a code is
-- asked of a Romanian service and written back. A Romanian code is "RO" (any case) or nothing,
-- then 1 to 10 digits; blanks, line ends, dots, dashes and no-break spaces in it are ignored.
-- Null for any other code: another country's prefix, letters, digits split by letters, no digits
-- or more than ten.
create or replace function romanian_fiscal_digits(pcod text)
returns text
language sql immutable strict parallel safe
as $$
    select substring(regexp_replace(pcod, '[ \t\r\n\f\v.\u00a0\u202f-]', '', 'g') from '^(?:[Rr][Oo])?([0-9]{1,10})$')
$$;

-- ---------------------------------------------------------------------------------------------
-- o_text_cautare: a text as the searches compare it: lower case, with the cedilla s and t (ş, ţ)
-- of older keyboards as the comma letters (ș, ț), so that either form finds both. Both sides of
-- a search go through it, the column by an expression index of the same form.
create or replace function o_text_cautare(ptext text)
returns text
language sql immutable parallel safe
as $$
    select translate(lower(ptext), 'şţȘȚŞŢ', 'șțșțșț')
$$;

-- ---------------------------------------------------------------------------------------------
-- o_gen_generare_cod_bare_firma: next company bar code, EAN-13. config_quv gives the range of
-- 12-digit bodies (cod_bare_nr_incep .. cod_bare_nr_sf); the check digit is appended. A number
-- once handed out is not handed out again, even if the article was not saved; codes that
-- articles already carry are skipped; a changed range starts over from its beginning.
create or replace function o_gen_generare_cod_bare_firma()
returns text
language plpgsql volatile
as $$
declare
    v_incep  bigint;
    v_sf     bigint;
    v_nr     bigint;
    v_corp   text;
    v_suma   integer;
    v_cod    text;
    v_folosit boolean;
    v_contor_incep bigint;
    v_contor_sf    bigint;
    v_articol boolean := to_regclass('articol') is not null;
begin
    select cod_bare_nr_incep, cod_bare_nr_sf into v_incep, v_sf from config_quv;
    if v_incep is null or v_sf is null then
        raise exception 'Plaja de coduri de bare a firmei nu este configurata (config_quv.cod_bare_nr_incep, cod_bare_nr_sf).';
    end if;
    if v_incep < 0 or v_sf > 999999999999 then
        raise exception 'Plaja de coduri de bare a firmei trebuie sa contina numere de cel mult 12 cifre.';
    end if;

    -- the counter row serialises concurrent callers
    insert into cod_bare_firma_contor (nr_incep, nr_sf, ultimul_nr) values (v_incep, v_sf, v_incep - 1)
    on conflict (cod_bare_firma_contor_id) do nothing;
    select ultimul_nr, nr_incep, nr_sf into v_nr, v_contor_incep, v_contor_sf
      from cod_bare_firma_contor for update;
    if v_contor_incep <> v_incep or v_contor_sf <> v_sf then
        v_nr := v_incep - 1;
    end if;

    loop
        v_nr := greatest(v_nr + 1, v_incep);
        if v_nr > v_sf then
            raise exception 'S-a epuizat plaja de coduri de bare a firmei (% - %).', v_incep, v_sf;
        end if;
        v_corp := lpad(v_nr::text, 12, '0');
        v_suma := 0;
        for i in 1 .. 12 loop
            v_suma := v_suma + (ascii(substr(v_corp, i, 1)) - 48) * case when i % 2 = 0 then 3 else 1 end;
        end loop;
        v_cod := v_corp || ((10 - v_suma % 10) % 10)::text;
        v_folosit := false;
        if v_articol then
            execute 'select exists (select 1 from articol where cod_bare = $1)' into v_folosit using v_cod;
        end if;
        exit when not v_folosit;
    end loop;

    update cod_bare_firma_contor
       set nr_incep = v_incep, nr_sf = v_sf, ultimul_nr = v_nr, data_actualizare = localtimestamp;
    return v_cod;
end;
$$;

-- ---------------------------------------------------------------------------------------------
-- o_genereaza_log_tina: keeps the cash-management service's traffic.
create or replace function o_genereaza_log_tina(pdata_doc date, ptip_doc text, pnr_doc text,
                                                ptip_cerere text, pcerere text)
returns boolean
language plpgsql volatile
as $$
begin
    insert into log_tina (data_doc, tip_doc, nr_doc, tip_cerere, cerere)
    values (pdata_doc, ptip_doc, pnr_doc, ptip_cerere, pcerere);
    return true;
end;
$$;

-- ---------------------------------------------------------------------------------------------
-- o_curs_bnr: the central bank's published rates (data_curs, moneda, curs_bnr, in this order:
-- callers insert its rows with `select *`).
create or replace function o_curs_bnr()
returns table (data_curs date, moneda varchar(3), curs_bnr numeric(12,4))
language plpgsql volatile
as $$
begin
    raise exception 'Functia o_curs_bnr nu este inca disponibila.' using errcode = 'feature_not_supported';
end;
$$;

-- ---------------------------------------------------------------------------------------------
-- o_anaf_json_orm: applies a tax-authority answer to the partner and leaves its summary in
-- temp_anaf_cui.
create or replace function o_anaf_json_orm(praspunsanaf text, pinsupdpartener boolean)
returns boolean
language plpgsql volatile
as $$
begin
    raise exception 'Functia o_anaf_json_orm nu este inca disponibila.' using errcode = 'feature_not_supported';
end;
$$;

-- ---------------------------------------------------------------------------------------------
-- o_partener_aplic_tva_la_incas_mf_quv: applies a partner's VAT-on-collection status.
create or replace function o_partener_aplic_tva_la_incas_mf_quv(pcodcci text)
returns boolean
language plpgsql volatile
as $$
begin
    raise exception 'Functia o_partener_aplic_tva_la_incas_mf_quv nu este inca disponibila.' using errcode = 'feature_not_supported';
end;
$$;

-- ---------------------------------------------------------------------------------------------
-- o_fisa_client: builds a partner's ledger into fisa_client; nr is the number of rows.
create or replace function o_fisa_client(ppartener text, out nr integer)
language plpgsql volatile
as $$
begin
    raise exception 'Functia o_fisa_client nu este inca disponibila.' using errcode = 'feature_not_supported';
end;
$$;

-- ---------------------------------------------------------------------------------------------
-- o_corectare_da_nu_persoana_juridica: candidates for the legal-person flag correction of a
-- period, into corectie_pj.
create or replace function o_corectare_da_nu_persoana_juridica(pdata_incep date, pdata_sf date)
returns boolean
language plpgsql volatile
as $$
begin
    raise exception 'Functia o_corectare_da_nu_persoana_juridica nu este inca disponibila.' using errcode = 'feature_not_supported';
end;
$$;

-- ---------------------------------------------------------------------------------------------
-- o_import_articol_din_catalog: creates an article from a supplier catalogue row.
create or replace function o_import_articol_din_catalog(pcodart text)
returns boolean
language plpgsql volatile
as $$
begin
    raise exception 'Functia o_import_articol_din_catalog nu este inca disponibila.' using errcode = 'feature_not_supported';
end;
$$;

-- ---------------------------------------------------------------------------------------------
-- round_half_even: x rounded to d decimals, a tie going to the even digit (round() sends ties
-- away from zero). A negative d rounds to tens, hundreds and so on.
create or replace function round_half_even(x numeric, d integer)
returns numeric
language sql immutable parallel safe
as $$
    -- at a tie, half of x rounds without a tie, to the half of the even neighbour
    select case when mod(x * power(10::numeric, d), 1) in (0.5, -0.5) then round(x / 2, d) * 2 else round(x, d) end
$$;

-- ---------------------------------------------------------------------------------------------
-- o_gen_actualizare_articol_pret_mon: reprices foreign-currency articles from the session's
-- temp_art. For each currency with a new rate, every article in exactly that currency (inactive
-- ones too) takes the rate, and each lei price whose foreign price is set becomes that price
-- times the rate, ties to even at the article's lei rounding (none set: 2 decimals). The price
-- date moves to today where the lei sale price changed. One statement: all or nothing.
create or replace function o_gen_actualizare_articol_pret_mon()
returns boolean
language plpgsql volatile
as $$
begin
    -- the work table is the session's own; a shared one of that name is never read
    if to_regclass('pg_temp.temp_art') is null then
        raise exception 'Lista cursurilor noi (temp_art) nu exista in aceasta sesiune.' using errcode = 'undefined_table';
    end if;
    if exists (select 1 from pg_temp.temp_art where curs_nou <= 0) then
        raise exception 'Cursul nou trebuie sa fie mai mare decat 0.' using errcode = 'check_violation';
    end if;
    update articol a
       set curs_de_schimb = t.curs_nou,
           pret_intrare_lei = case when a.pret_intrare_mon is null then a.pret_intrare_lei
                                   else round_half_even(a.pret_intrare_mon * t.curs_nou, coalesce(a.rotunjire_lei, 2)) end,
           pret_fara_adaos_lei = case when a.pret_fara_adaos_mon is null then a.pret_fara_adaos_lei
                                      else round_half_even(a.pret_fara_adaos_mon * t.curs_nou, coalesce(a.rotunjire_lei, 2)) end,
           pret_vanz_lei = case when a.pret_vanz_mon is null then a.pret_vanz_lei
                                else round_half_even(a.pret_vanz_mon * t.curs_nou, coalesce(a.rotunjire_lei, 2)) end,
           data_pret = case when a.pret_vanz_mon is not null
                             and round_half_even(a.pret_vanz_mon * t.curs_nou, coalesce(a.rotunjire_lei, 2)) is distinct from a.pret_vanz_lei
                            then current_date else a.data_pret end
      from pg_temp.temp_art t
     where t.curs_nou is not null and a.moneda = t.moneda;
    return true;
end;
$$;

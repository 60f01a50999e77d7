-- Excel imports into the article register: the medicines price list (CANA) and the server
-- function that applies an imported list-price sheet.

-- The health ministry's list of medicine prices, loaded from its workbook. Texts are unbounded:
-- one long product name must not stop the whole list.
create table cana_medicamente (
    cod_cnpm   text primary key,
    cod_cim    text,
    den_produs text,
    forma      text,
    concentr   text,
    firma      text,
    dci        text,
    ambalaj    text,
    grupa      text,
    pret_rid   numeric,
    pret_am    numeric,
    tara       text
);

-- o_articol_update_pret: applies the session's temp_update_articole_excel (articol, cod_bare,
-- pret_vanz_fara_tva_lei, pret_vanz_cu_tva_lei, pret_vanz_fara_tva_mon, moneda; all text) to the
-- articles of those exact names. A non-empty cell sets its column, an empty one leaves it; the
-- price date becomes today where the lei price changes. A name that matches no article or a
-- price that is no number stops it all with an error naming the row, before anything changes.
create or replace function o_articol_update_pret(pemitent text)
returns boolean
language plpgsql volatile
as $$
declare
    v_articol text;
    v_pret    text;
    v_coloana text;
    -- a price as the sheet holds it: "." or "," before the decimals
    c_numar constant text := '^\s*[-+]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)\s*$';
begin
    select t.articol into v_articol
    from temp_update_articole_excel t
    where t.articol is not null and not exists (select 1 from articol a where a.articol = t.articol)
    limit 1;
    if found then
        raise exception 'Articolul "%" din fisier nu exista in nomenclatorul de articole.', v_articol
            using errcode = 'no_data_found';
    end if;

    select t.articol, p.pret, p.coloana into v_articol, v_pret, v_coloana
    from temp_update_articole_excel t
    cross join lateral (values (t.pret_vanz_fara_tva_lei, 'pret_vanz_fara_tva_lei'),
                               (t.pret_vanz_cu_tva_lei, 'pret_vanz_cu_tva_lei'),
                               (t.pret_vanz_fara_tva_mon, 'pret_vanz_fara_tva_mon')) p(pret, coloana)
    where t.articol is not null and nullif(trim(p.pret), '') is not null and p.pret !~ c_numar
    limit 1;
    if found then
        raise exception 'Valoarea "%" din coloana % a articolului "%" nu este un numar.', v_pret, v_coloana, v_articol
            using errcode = 'invalid_text_representation';
    end if;

    update articol a
    set cod_bare      = coalesce(t.cod_bare, a.cod_bare),
        pret_vanz_lei = coalesce(t.lei, a.pret_vanz_lei),
        pret_amanunt  = coalesce(t.amanunt, a.pret_amanunt),
        pret_vanz_mon = coalesce(t.mon, a.pret_vanz_mon),
        moneda        = coalesce(t.moneda, a.moneda),
        data_pret     = case when t.lei is not null and t.lei is distinct from a.pret_vanz_lei
                             then current_date else a.data_pret end,
        emitent       = pemitent
    from (select x.articol,
                 nullif(trim(x.cod_bare), '') as cod_bare,
                 replace(nullif(trim(x.pret_vanz_fara_tva_lei), ''), ',', '.')::numeric as lei,
                 replace(nullif(trim(x.pret_vanz_cu_tva_lei), ''), ',', '.')::numeric as amanunt,
                 replace(nullif(trim(x.pret_vanz_fara_tva_mon), ''), ',', '.')::numeric as mon,
                 nullif(trim(x.moneda), '') as moneda
          from temp_update_articole_excel x
          where x.articol is not null) t
    where a.articol = t.articol;
    return true;
end;
$$;

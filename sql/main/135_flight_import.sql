-- Scheduled flights as internal orders: the rows the flight-schedule import loaded into the
-- session's pg_temp.acurse_avion become one order per flight and day.
--
-- A row: zi (a weekday, any case, with or without diacritics, or a date dd.mm.yyyy / yyyy-mm-dd),
-- avion, nrcursa, ruta ("OTP-VIE-LHR": first and last airport), plecare and sosire (h:mm, hh:mm or
-- hh:mm:ss). The order's key is nrcursa + " " + the day (the weekday as stored, a date as
-- dd.mm.yyyy). A re-import updates the orders it made before; what an operator added to an
-- order since (partner, accounts, ...) is kept. A bad value or a flight given twice stops the
-- whole import, naming flight and value: nothing changes.

create or replace function o_brelton_import_curse_avion(pemitent text,
                                                         out comenzi_noi integer,
                                                         out comenzi_actualizate integer)
language plpgsql
as $$
declare
    v_punct_lucru text;
    v_bad record;
begin
    if to_regclass('pg_temp.acurse_avion') is null then
        raise exception 'Importati mai intai un fisier Excel.';
    end if;
    select e.eu_punct_lucru into v_punct_lucru from emitent e where e.emitent = pemitent;

    create temp table if not exists acurse_avion_comenzi (
        rand                integer,
        nrcursa             text,
        com_int             text,
        den_comanda         text,
        id_auto             text,
        aeroport_plecare    text,
        aeroport_destinatie text,
        ora_plecare         text,
        ora_sosire          text,
        zi_din_saptamana    text,
        data_incep          date,
        data_sf             date,
        eroare              text
    ) on commit drop;
    truncate pg_temp.acurse_avion_comenzi;

    insert into pg_temp.acurse_avion_comenzi
    -- A file repeats few days, times and routes: each distinct one is converted once and the rows
    -- join them (converting every row cost more than writing the orders). The stages are
    -- materialized: one read in place is computed again at every mention of its columns.
    with src as materialized (
        select row_number() over ()::integer as rand,
               btrim(a.zi) as zi, btrim(a.avion) as avion, btrim(a.nrcursa) as nrcursa, btrim(a.ruta) as ruta,
               btrim(a.plecare) as plecare, btrim(a.sosire) as sosire
        from pg_temp.acurse_avion a
    ), zile_forma as materialized (
        select z.zi,
               case lower(translate(z.zi, 'ăâîșşțţĂÂÎȘŞȚŢ', 'aaissttAAISSTT'))
                   when 'luni' then 'Luni' when 'marti' then 'Marti' when 'miercuri' then 'Miercuri'
                   when 'joi' then 'Joi' when 'vineri' then 'Vineri' when 'sambata' then 'Sambata'
                   when 'duminica' then 'Duminica'
               end as zi_saptamana,
               -- year, month and day of d.m.yyyy or yyyy-m-d, told by the shape
               case when z.forma in ('0.0.0000', '00.0.0000', '0.00.0000', '00.00.0000')
                    then array[split_part(z.zi, '.', 3), split_part(z.zi, '.', 2), split_part(z.zi, '.', 1)]
                    when z.forma in ('0000-0-0', '0000-00-0', '0000-0-00', '0000-00-00')
                    then string_to_array(z.zi, '-')
               end as ymd
        -- the value's shape: every digit made 0
        from (select d.zi, translate(d.zi, '123456789', '000000000') as forma from (select distinct zi from src) d) z
    ), zile_parti as materialized (
        select z.zi, z.zi_saptamana, z.ymd[1]::integer as an, z.ymd[2]::integer as luna, z.ymd[3]::integer as zi_luna
        from zile_forma z
    ), zile_date as materialized (
        select z.zi, z.zi_saptamana,
               case when z.an between 1 and 9999 and z.luna between 1 and 12 and z.zi_luna between 1 and
                         extract(day from make_date(z.an, z.luna, 1) + interval '1 month' - interval '1 day')::integer
                    then make_date(z.an, z.luna, z.zi_luna) end as data_zbor
        from zile_parti z
    ), zile as materialized (
        select z.zi, z.data_zbor,
               coalesce(z.zi_saptamana, to_char(z.data_zbor, 'DD.MM.YYYY')) as ziua,
               coalesce(z.zi_saptamana,
                        (array['Duminica', 'Luni', 'Marti', 'Miercuri', 'Joi', 'Vineri', 'Sambata'])
                            [extract(dow from z.data_zbor)::integer + 1]) as zi_din_saptamana
        from zile_date z
    ), ore as materialized (
        select o.ora,
               case when translate(o.ora, '123456789', '000000000') not in ('0:00', '00:00', '0:00:00', '00:00:00') then null
                    when split_part(o.ora, ':', 1)::integer < 24 and split_part(o.ora, ':', 2)::integer < 60
                         and coalesce(nullif(split_part(o.ora, ':', 3), '')::integer, 0) < 60
                    then lpad(split_part(o.ora, ':', 1), 2, '0') || ':' || split_part(o.ora, ':', 2)
               end as hh_mm
        -- distinct over union all: a union is planned as all its rows distinct, the joins below
        -- then as millions of rows
        from (select distinct ora from (select plecare as ora from src union all select sosire from src) t) o
    ), rute as materialized (
        select r.ruta, btrim(split_part(r.ruta, '-', 1)) as aeroport_pl, btrim(split_part(r.ruta, '-', -1)) as aeroport_dest
        from (select distinct ruta from src) r
    ), conv as (
        select s.*, z.ziua, z.zi_din_saptamana, z.data_zbor, pl.hh_mm as ora_pl, so.hh_mm as ora_so,
               r.aeroport_pl, r.aeroport_dest
        from src s
        left join zile z on z.zi = s.zi
        left join ore pl on pl.ora = s.plecare
        left join ore so on so.ora = s.sosire
        left join rute r on r.ruta = s.ruta
    )
    select c.rand, c.nrcursa,
           c.nrcursa || ' ' || c.ziua,
           'Cursa ' || c.nrcursa || ' ' || c.ruta,
           c.avion, c.aeroport_pl, c.aeroport_dest, c.ora_pl, c.ora_so, c.zi_din_saptamana,
           c.data_zbor,
           case when c.data_zbor is null then null
                when c.ora_so < c.ora_pl then c.data_zbor + 1
                else c.data_zbor end,
           case
               when coalesce(c.nrcursa, '') = '' then 'nrcursa lipseste'
               when c.ziua is null then format('zi "%s" nu este o zi a saptamanii sau o data (zz.ll.aaaa, aaaa-ll-zz)', coalesce(c.zi, ''))
               when c.ora_pl is null then format('plecare "%s" nu este o ora (hh:mm)', coalesce(c.plecare, ''))
               when c.ora_so is null then format('sosire "%s" nu este o ora (hh:mm)', coalesce(c.sosire, ''))
               when coalesce(c.aeroport_pl, '') = '' or coalesce(c.aeroport_dest, '') = ''
                   then format('ruta "%s" nu are forma aeroport-aeroport', coalesce(c.ruta, ''))
               when length(c.aeroport_pl) > 10 or length(c.aeroport_dest) > 10
                   then format('ruta "%s": un cod de aeroport are cel mult 10 caractere', c.ruta)
               when length(c.nrcursa || ' ' || c.ziua) > 25
                   then format('comanda "%s" are %s caractere; com_int primeste cel mult 25', c.nrcursa || ' ' || c.ziua,
                               length(c.nrcursa || ' ' || c.ziua))
               when length(coalesce(c.avion, '')) > 25 then format('avion "%s" are peste 25 de caractere', c.avion)
               when length('Cursa ' || c.nrcursa || ' ' || c.ruta) > 250 then format('ruta "%s" este prea lunga', c.ruta)
           end
    from conv c;

    select * into v_bad from pg_temp.acurse_avion_comenzi where eroare is not null order by rand limit 1;
    if found then
        raise exception 'Cursa % (randul %): %', coalesce(v_bad.nrcursa, ''), v_bad.rand + 1, v_bad.eroare;
    end if;
    select com_int, min(rand) as rand, count(*) as n into v_bad
    from pg_temp.acurse_avion_comenzi group by com_int having count(*) > 1 order by min(rand) limit 1;
    if found then
        raise exception 'Cursa % apare de % ori in fisier.', v_bad.com_int, v_bad.n;
    end if;

    with scrise as (
        insert into com_int as c (com_int, den_comanda, id_auto, aeroport_plecare, aeroport_destinatie, ora_plecare,
                                  ora_sosire, zi_din_saptamana, data_incep, data_sf, emitent_com_int, eu_punct_lucru,
                                  data_emitere)
        select a.com_int, a.den_comanda, a.id_auto, a.aeroport_plecare, a.aeroport_destinatie, a.ora_plecare,
               a.ora_sosire, a.zi_din_saptamana, a.data_incep, a.data_sf, pemitent, v_punct_lucru, current_date
        from pg_temp.acurse_avion_comenzi a
        on conflict (com_int) do update
            set den_comanda = excluded.den_comanda, id_auto = excluded.id_auto,
                aeroport_plecare = excluded.aeroport_plecare, aeroport_destinatie = excluded.aeroport_destinatie,
                ora_plecare = excluded.ora_plecare, ora_sosire = excluded.ora_sosire,
                zi_din_saptamana = excluded.zi_din_saptamana, data_incep = excluded.data_incep,
                data_sf = excluded.data_sf, emitent_com_int = excluded.emitent_com_int,
                eu_punct_lucru = excluded.eu_punct_lucru, data_emitere = excluded.data_emitere
        returning (c.xmax = 0) as noua
    )
    select count(*) filter (where noua), count(*) filter (where not noua)
    into comenzi_noi, comenzi_actualizate
    from scrise;
    truncate pg_temp.acurse_avion_comenzi;
end;
$$;

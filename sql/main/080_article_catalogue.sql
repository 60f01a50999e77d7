-- Suppliers' catalogue and the server functions of the article edit form.

-- Articles as suppliers offer them; "Preluare din catalog" turns a row into an article. A
-- supplier lists a code once; two suppliers may share a code.
create table catalog_pret_furn (
    partener               varchar(100) not null,
    cod_art                text not null,
    articol                varchar(80),
    articol_romana         varchar(80),
    detaliu_articol        varchar(100),
    detaliu_articol_romana varchar(100),
    um                     varchar(4),
    grupa_articol          varchar(30),
    greutate_neta          numeric(18,5),
    greutate_bruta         numeric(18,5),
    pret                   numeric(18,5),
    moneda                 varchar(3),
    producator             varchar(100),
    discount               numeric(9,4),
    cod_bare               text,
    tip_cod_bare           varchar(10),
    primary key (partener, cod_art)
);
create index catalog_pret_furn_cod_art on catalog_pret_furn (cod_art);

-- ---------------------------------------------------------------------------------------------
-- o_import_articol_din_catalog: creates the article of a catalogue row. The row is found by its
-- code; ppartener names the supplier when several list the same code. The Romanian name and
-- detail win over the supplier's own; the purchase price is the list price less the discount,
-- in lei or in the row's currency. An article of the same name, or another article holding the
-- same bar code, is an error: nothing is overwritten.
drop function if exists o_import_articol_din_catalog(text);
create or replace function o_import_articol_din_catalog(pcodart text, ppartener text default null)
returns boolean
language plpgsql volatile
as $$
declare
    c          catalog_pret_furn%rowtype;
    v_randuri  integer;
    v_articol  text;
    v_detaliu  text;
    v_pret     numeric;
    v_lei      boolean;
    v_cod_bare text;
    v_detinator text;
begin
    if nullif(trim(pcodart), '') is null then
        raise exception 'Alegeti un rand din catalog (codul articolului lipseste).';
    end if;
    select count(*) into v_randuri
      from catalog_pret_furn
     where cod_art = pcodart and (ppartener is null or partener = ppartener);
    if v_randuri = 0 then
        raise exception 'Codul % nu exista in catalogul furnizorilor.', pcodart;
    elsif v_randuri > 1 then
        raise exception 'Codul % apare la mai multi furnizori in catalog: alegeti furnizorul.', pcodart;
    end if;
    select * into c
      from catalog_pret_furn
     where cod_art = pcodart and (ppartener is null or partener = ppartener);

    v_articol := coalesce(nullif(trim(c.articol_romana), ''), nullif(trim(c.articol), ''));
    if v_articol is null then
        raise exception 'Randul de catalog % al furnizorului % nu are denumire.', c.cod_art, c.partener;
    end if;
    v_detaliu := coalesce(nullif(trim(c.detaliu_articol_romana), ''), nullif(trim(c.detaliu_articol), ''));
    if exists (select 1 from articol where articol = v_articol) then
        raise exception 'Articolul "%" exista deja.', v_articol;
    end if;
    if length(c.cod_art) > 25 then
        raise exception 'Codul % are mai mult de 25 de caractere si nu incape in codul la producator.', c.cod_art;
    end if;

    v_cod_bare := nullif(trim(c.cod_bare), '');
    if v_cod_bare is not null then
        if length(v_cod_bare) > 20 then
            raise exception 'Codul de bare % are mai mult de 20 de caractere.', v_cod_bare;
        end if;
        select articol into v_detinator from articol where cod_bare = v_cod_bare limit 1;
        if found then
            raise exception 'Codul de bare % apartine deja articolului "%".', v_cod_bare, v_detinator;
        end if;
    end if;

    -- dividing by 100 is exact; trailing zeros of the division are not part of the price
    v_pret := trim_scale(c.pret * (100 - coalesce(c.discount, 0)) / 100);
    v_lei := c.moneda is null or upper(trim(c.moneda)) in ('LEI', 'RON', '');

    insert into articol (articol, detaliu_articol, um, grupa_articol, greutate_neta, greutate_bruta,
                         producator, cod_la_producator, pret_producator, cod_bare,
                         moneda, pret_intrare_lei, pret_intrare_mon,
                         da_nu_stocabil, da_nu_listare_catalog, da_nu_serial_no, apare_furn, apare_client,
                         discontinued, data_ins)
    values (v_articol, v_detaliu, c.um, c.grupa_articol, c.greutate_neta, c.greutate_bruta,
            c.producator, c.cod_art, c.pret, v_cod_bare,
            case when v_lei then null else c.moneda end,
            case when v_lei then v_pret end,
            case when v_lei then null else v_pret end,
            true, true, true, true, true,
            false, localtimestamp(0));
    return true;
exception
    when unique_violation then
        -- another operator imported or saved the same article meanwhile
        raise exception 'Articolul "%" exista deja (%).', v_articol, sqlerrm;
end;
$$;

-- ---------------------------------------------------------------------------------------------
-- Animal details of an article (one row per animal record); "Copiere" carries the first one.
create table articol_detalii_animale (
    articol_detalii_animale_id bigint generated by default as identity primary key,
    articol                    varchar(300) not null references articol on update cascade on delete cascade,
    sex                        varchar(1),
    categorie                  text,
    magazie_sursa              varchar(5),
    magazie_curenta            varchar(5),
    data_nastere               date,
    data_iesire                date,
    tip_ies_mif                varchar(30),
    explicatie                 text,
    informatii_generale        text
);
create index articol_detalii_animale_articol on articol_detalii_animale (articol);

-- The bar-code generator and the catalogue import look codes up by equality.
create index if not exists articol_cod_bare on articol (cod_bare);

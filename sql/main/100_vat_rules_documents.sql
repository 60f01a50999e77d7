-- VAT rates and treatments, sales-journal columns, budget chapters, taxes and their
-- beneficiaries; posting rules; document types, their numbering rules and counters.

create table tva (
    proc_tva         numeric primary key,
    gr_tva           integer,
    data_aplicare    date,
    data_sf_aplicare date,
    discontinued     boolean not null default false
);

-- The treatment types (070) gain their VATEX code and their parent type.
alter table tip_tratare_tva
    add column vatex_code          varchar(47),
    add column tip_tratare_tva_sup varchar(10);

create table col_jurnal_v (
    col_jurnal_v     integer primary key,
    den_col_jurnal_v varchar(50),
    den_col_jurnal_c varchar(50),
    da_nu_jurn_v     boolean not null default false,
    da_nu_jurn_c     boolean not null default false,
    discontinued     boolean not null default false
);

create table capitol_bugetar (
    capitol_bugetar     varchar(20) primary key,
    den_capitol_bugetar text,
    capitol_bugetar_sup varchar(20),
    discontinued        boolean not null default false
);

create table imp_taxa (
    imp_taxa      varchar(50) primary key,
    conts         varchar(7),
    conta         varchar(25),
    proc_taxa     numeric,
    data_aplicare date,
    data_abrogare date,
    baza_legala   varchar(20),
    discontinued  boolean not null default false
);

-- Who collects a tax, into which account. Two beneficiaries may share a tax; the shares are
-- stored as typed.
create table imp_taxa_benef_taxe (
    id                 bigint generated always as identity primary key,
    imp_taxa           varchar(50),
    partener           varchar(100),
    banca              varchar(100),
    cont_banca         varchar(28),
    cod_cont           varchar(15),
    periodicitate_luni integer,
    ziua_de_plata      integer,
    proc_repartizare   numeric,
    discontinued       boolean not null default false,
    unique nulls not distinct (imp_taxa, partener, banca, cont_banca)
);

create table tip_benef_taxe (
    tip_benef_taxe varchar(20) primary key,
    discontinued   boolean not null default false
);

-- Posting rules per document type and currency: ten pairs of synthetic and analytic account.
create table regula_contare (
    tip_doc             varchar(7) not null,
    moneda              varchar(3) not null,
    conts_doc           varchar(7),  conta_doc           varchar(25),
    conts_doc_tva       varchar(7),  conta_doc_tva       varchar(25),
    conts_gar           varchar(7),  conta_gar           varchar(25),
    conts_gar_tva       varchar(7),  conta_gar_tva       varchar(25),
    conts_gar_coresp    varchar(7),  conta_gar_coresp    varchar(25),
    conts_avans         varchar(7),  conta_avans         varchar(25),
    conts_avans_tva     varchar(7),  conta_avans_tva     varchar(25),
    conts_direct_coresp varchar(7),  conta_direct_coresp varchar(25),
    conts_acciza        varchar(7),  conta_acciza        varchar(25),
    conts_acciza_coresp varchar(7),  conta_acciza_coresp varchar(25),
    primary key (tip_doc, moneda)
);

-- Posting rules per article accounting group, country group, legal person and VAT treatment.
create table regula_contare_art_furn_cl (
    id                      bigint generated always as identity primary key,
    gr_art_contare_furn_cl  varchar(50),
    gr_tara                 varchar(10),
    da_nu_persoana_juridica boolean,
    tip_tratare_tva         varchar(10),
    conts_cump              varchar(7),
    conta_cump              varchar(25),
    conts_venit             varchar(7),
    conta_venit             varchar(25),
    unique nulls not distinct (gr_art_contare_furn_cl, gr_tara, da_nu_persoana_juridica, tip_tratare_tva)
);

create table calc_nr_doc_regula (
    calc_nr_doc_regula varchar(7) primary key,
    discontinued       boolean not null default false
);

-- Document types; the suite fills them and moves nr_doc as it numbers documents.
create table tip_doc (
    tip_doc                     varchar(7) primary key,
    clasa                       varchar(50),
    grupa                       varchar(50),
    denumire_doc                varchar(50),
    rol_referent                varchar(20),
    aplicatie                   varchar(50),
    incasare_b                  boolean not null default false,
    plata_b                     boolean not null default false,
    incasare_c                  boolean not null default false,
    plata_c                     boolean not null default false,
    incasare_debcred            boolean not null default false,
    plata_debcred               boolean not null default false,
    da_nu_efect_financiar       boolean not null default false,
    repartizabil                boolean not null default false,
    urm_incasare                boolean not null default false,
    urm_plata                   boolean not null default false,
    stoc_intrare                boolean not null default false,
    stoc_iesire                 boolean not null default false,
    da_nu_scadere_completa_stoc boolean not null default false,
    da_nu_doc_poz_cu_pret       boolean not null default false,
    da_nu_cant_negativa         boolean not null default false,
    da_nu_comanda               boolean not null default false,
    special                     boolean not null default false,
    intocmire                   boolean not null default false,
    structura                   boolean not null default false,
    da_nu_contare               boolean not null default false,
    discontinued                boolean not null default false,
    calc_nr_doc_regula          varchar(7),
    serie_doc                   varchar(5),
    nr_doc                      integer,
    data_ultimei_modif          date,
    jurnal                      varchar(10),
    scv                         integer,
    nr_zile_data_doc_in_viitor  integer
);

create table obs (
    cod_obs      varchar(7) primary key,
    obs          varchar(1000),
    tip_doc      varchar(7),
    discontinued boolean not null default false
);

create table gr_doc (
    gr_doc       varchar(20) primary key,
    discontinued boolean not null default false
);

create table tip_garantie (
    tip_garantie varchar(20) primary key,
    discontinued boolean not null default false
);

create table tip_jurnal_c (
    tip_jurnal_c varchar(33) primary key,
    discontinued boolean not null default false
);

create table per_scad (
    per_scad integer primary key
);

-- Counters per document type and warehouse, and per document type and operator.
create table calc_nr_doc_mag (
    tip_doc            varchar(7) not null references tip_doc (tip_doc) on update cascade,
    magazie            varchar(5) not null references magazie (magazie) on update cascade,
    da_nu_modif_anuala boolean not null default false,
    serie_doc          varchar(5),
    nr_doc             integer not null default 0,
    primary key (tip_doc, magazie)
);

create table calc_nr_doc_emitent (
    tip_doc            varchar(7) not null references tip_doc (tip_doc) on update cascade,
    emitent            varchar(100) not null references emitent (emitent) on update cascade,
    data_ultimei_modif date not null default current_date,
    serie_doc          varchar(5),
    nr_doc             integer not null default 0,
    primary key (tip_doc, emitent)
);

-- ---------------------------------------------------------------------------------------------
-- o_gen_calc_nr_doc: draws the next number of a document type by its numbering rule: the type's
-- own counter ("firma" or no rule), the warehouse's or the operator's. Each draw is one UPDATE
-- ... RETURNING on the counter's row, so concurrent callers of one counter queue on its row lock
-- and a rolled-back document gives its number back. The date is taken but restarts nothing.
create or replace function o_gen_calc_nr_doc(ptip_doc text, pemitent text, pmagazie text,
                                             pdata_doc date,
                                             out pserie_nr_doc varchar(15),
                                             out pserie_doc varchar(5),
                                             out pnr_doc bigint)
language plpgsql volatile
as $$
declare
    v_regula tip_doc.calc_nr_doc_regula%type;
begin
    update tip_doc set nr_doc = coalesce(nr_doc, 0) + 1
     where tip_doc = ptip_doc and coalesce(calc_nr_doc_regula, '') in ('', 'firma')
    returning serie_doc, nr_doc into pserie_doc, pnr_doc;
    if not found then
        select calc_nr_doc_regula into v_regula from tip_doc where tip_doc = ptip_doc;
        if not found then
            raise exception 'Tipul de document "%" nu exista.', ptip_doc;
        elsif v_regula = 'magazie' then
            update calc_nr_doc_mag set nr_doc = coalesce(nr_doc, 0) + 1
             where tip_doc = ptip_doc and magazie = pmagazie
            returning serie_doc, nr_doc into pserie_doc, pnr_doc;
            if not found then
                raise exception 'Nu exista numarator pentru tipul de document "%" si magazia "%".',
                    ptip_doc, coalesce(pmagazie, '');
            end if;
        elsif v_regula = 'emitent' then
            update calc_nr_doc_emitent set nr_doc = coalesce(nr_doc, 0) + 1
             where tip_doc = ptip_doc and emitent = pemitent
            returning serie_doc, nr_doc into pserie_doc, pnr_doc;
            if not found then
                raise exception 'Nu exista numarator pentru tipul de document "%" si emitentul "%".',
                    ptip_doc, coalesce(pemitent, '');
            end if;
        else
            raise exception 'Regula de numerotare "%" a tipului de document "%" nu este cunoscuta.',
                v_regula, ptip_doc;
        end if;
    end if;
    pserie_nr_doc := coalesce(pserie_doc, '') || pnr_doc::text;
end;
$$;

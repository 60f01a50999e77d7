-- Article register: the article row, its names in other languages and the pick lists an article
-- refers to. Keys are the visible texts operators type. Pick-list columns of articol carry no
-- foreign key: the suite's other modules load articles and lists in their own order, and an
-- article may name a retired or not yet entered list value.
-- Money, quantities and rates are numeric without a fixed scale: the prices are rounded by the
-- article's own rounding settings, so the column must keep whatever scale they give.

-- Units of measure.
create table um (
    um                   varchar(5) primary key,
    um_inf               varchar(5),
    putere               integer,
    da_nu_nr_etichete_cb boolean not null default false,
    da_nu_cant_intreg    boolean not null default false,
    discontinued         boolean not null default false
);

-- Posting groups of the supplier/client accounting rules.
create table gr_art_contare_furn_cl (
    gr_art_contare_furn_cl varchar(50) primary key
);

-- Production expense types.
create table tip_chelt_pr (
    tip_chelt_pr varchar(15) primary key,
    discontinued boolean not null default false
);

-- Dealer types with their discount.
create table tip_dealer (
    tip_dealer        varchar(15) primary key,
    proc_dealer       numeric,
    tip_politica_pret varchar(10),
    discontinued      boolean not null default false
);

-- Saleability commission classes.
create table comis_vandabilitate_art (
    comis_vandabilitate_art varchar(25) primary key,
    proc_comis              numeric,
    discontinued            boolean not null default false
);

-- Customs tariff positions.
create table tarif_vamal (
    poz_tarifara      text primary key,
    den_poz_tarifara  varchar(100),
    proc_taxa_vamala  numeric,
    saft_poz_tarifara text,
    discontinued      boolean not null default false,
    proc_acciza       numeric,
    val_acciza_hl     numeric
);

-- Article groups; grupa_articol_sup is the parent group.
create table grupa_articol (
    grupa_articol     varchar(30) primary key,
    grupa_articol_sup varchar(30),
    den_grupa_articol varchar(100),
    discontinued      boolean not null default false
);
create index grupa_articol_sup_idx on grupa_articol (grupa_articol_sup);

-- Groups with their parent and grandparent.
create view view_grupa_articol_nivele as
select g.grupa_articol,
       g.grupa_articol_sup,
       g.den_grupa_articol,
       p.grupa_articol_sup as grupa_articol_sup_2,
       g.discontinued
  from grupa_articol g
  left join grupa_articol p on p.grupa_articol = g.grupa_articol_sup;

-- Article groups of the partners' web shops.
create table site_gr_art (
    partener varchar(100) not null,
    gr_art   varchar(30) not null,
    primary key (partener, gr_art)
);

-- Price groups.
create table gr_articol_pret (
    gr_articol_pret        varchar(30) primary key,
    gr_articol_pret_sup    varchar(30),
    proc_abatere_pret_raft numeric,
    proc_adaos_preferat    numeric,
    discontinued           boolean not null default false
);

-- Colours; cod_culoare holds six hexadecimal digits RRGGBB.
create table articol_culoare (
    cod_culoare  text primary key,
    den_culoare  varchar(50),
    discontinued boolean not null default false
);

-- VAT treatment types.
create table tip_tratare_tva (
    tip_tratare_tva     varchar(10) primary key,
    den_tip_tratare_tva varchar(50),
    da_nu_jurnal_cump   boolean not null default false,
    da_nu_jurnal_vanz   boolean not null default false,
    da_nu_tva_mare      boolean not null default false,
    da_nu_tva_mic       boolean not null default false,
    da_nu_tva_zero      boolean not null default false,
    discontinued        boolean not null default false
);

-- VAT deductibility types.
create table tip_deductibilitate (
    tip_deductibilitate     varchar(1) primary key,
    den_tip_deductibilitate text
);

-- Posting groups: purchase, expense and sales account pairs (synthetic, analytic).
create table gr_art_contare (
    gr_art_contare varchar(30) primary key,
    conts_cump     varchar(7),
    conta_cump     varchar(25),
    conts_chelt    varchar(7),
    conta_chelt    varchar(25),
    conts_vanz     varchar(7),
    conta_vanz     varchar(25),
    da_nu_stocabil boolean not null default false,
    da_nu_produs   boolean not null default false
);

-- Green tax and its value from a date on.
create table taxa_verde (
    taxa_verde     varchar(25) primary key,
    den_taxa_verde text,
    temei_legal    text,
    um             varchar(5),
    discontinued   boolean not null default false
);

create table taxa_verde_val (
    taxa_verde     varchar(25) not null references taxa_verde on update cascade on delete cascade,
    data_aplicare  date not null,
    val_taxa_verde numeric,
    primary key (taxa_verde, data_aplicare)
);

-- Author-rights calculation rules.
create table drepturi_autor_reguli_calcul (
    regula_calcul                        varchar(10) primary key,
    detalii_regula_calcul_drepturi_autor text,
    discontinued                         boolean not null default false
);

create table brand (
    brand        varchar(100) primary key,
    discontinued boolean not null default false
);

-- Activities with their parent activity.
create table activitate (
    activitate            varchar(50) primary key,
    discontinued          boolean not null default false,
    activitate_superioara varchar(50)
);

-- Article groups of the 394 tax declaration.
create table gr_articol_394 (
    cod_gr_articol_394 text primary key,
    gr_articol_394     text not null,
    discontinued       boolean not null default false
);

-- CAEN activity codes, and those the company itself declares.
create table caen (
    cod_caen  varchar(6) primary key,
    descriere varchar(127) not null,
    tarif     numeric(7,5) not null
);

create table eu_caen (
    cod_cci  text not null,
    cod_caen varchar(6) not null references caen on update cascade,
    primary key (cod_cci, cod_caen)
);

-- Fixed-asset exit types.
create table tip_ies_mif (
    tip_ies_mif  varchar(30) primary key,
    discontinued boolean not null default false
);

-- Article categories; categorie_sup is the parent (null for a root).
create table categorie (
    categorie     text primary key,
    categorie_sup text
);

-- Excise duties. The id is a number handed out by the form (largest + 1).
create table acciza (
    acciza_id     bigint primary key,
    den_acciza    varchar(100),
    cod_acciza_ro text,
    val_acciza_um numeric,
    um            varchar(5),
    saft_acciza   text,
    conts         varchar(7),
    conta         varchar(25),
    discontinued  boolean not null default false
);

-- Articles, keyed by their name.
create table articol (
    articol                                varchar(300) primary key,
    articol_id                             bigint generated by default as identity unique,
    cod_art                                varchar(20),
    den_scurta                             varchar(30),
    cod_bare                               varchar(48),
    detaliu_articol                        varchar(100),
    um                                     varchar(5),
    um_coresp                              varchar(4),
    coef_um_coresp                         numeric,
    um_coresp2                             varchar(4),
    coef_um_coresp2                        numeric,
    cod_bare_um_coresp                     varchar(48),
    proc_tva                               numeric,
    proc_tva_inclus                        numeric,
    tip_tratare_tva                        varchar(10),
    tip_deductibilitate                    varchar(1),
    nr_luni_garantie                       integer,
    nr_zile_perisabilitate                 integer,
    -- classification
    grupa_articol                          varchar(30),
    gr_articol_pret                        varchar(30),
    gr_art_contare                         varchar(30),
    gr_art_contare_furn_cl                 varchar(50),
    gr_chelt_ven_postc                     varchar(25),
    comis_vandabilitate_art                varchar(25),
    cod_gr_articol_394                     varchar(20),
    activitate                             varchar(50),
    categorie                              text,
    brand                                  varchar(100),
    cod_culoare                            varchar(20),
    taxa_verde                             varchar(25),
    acciza_id                              bigint,
    -- other codes
    cod_cnpm                               varchar(20),
    cod_cim                                varchar(20),
    cod_ean                                varchar(20),
    cod_cpv                                varchar(20),
    cod_nc                                 varchar(23),
    cod_caen                               varchar(6),
    poz_tarifara                           varchar(20),
    cod_imagine                            varchar(20),
    -- flags
    da_nu_stocabil                         boolean not null default false,
    da_nu_listare_catalog                  boolean not null default false,
    da_nu_operatie                         boolean not null default false,
    da_nu_produs_finit                     boolean not null default false,
    da_nu_component                        boolean not null default false,
    da_nu_serial_no                        boolean not null default false,
    da_nu_discount                         boolean not null default false,
    da_nu_discount_off_invoice             boolean not null default false,
    da_nu_avans                            boolean not null default false,
    da_nu_ambalaj                          boolean not null default false,
    da_nu_subventie                        boolean not null default false,
    da_nu_bun_de_capital                   boolean not null default false,
    da_nu_garantie                         boolean not null default false,
    da_nu_semifabricat                     boolean not null default false,
    da_nu_nec_aprov_st                     boolean not null default false,
    da_nu_servicii_turism                  boolean not null default false,
    da_nu_serviciu_anticipat               boolean not null default false,
    da_nu_cod_bare_propriu                 boolean not null default false,
    da_nu_taxare_inversa                   boolean not null default false,
    da_nu_retur_piese_la_furnizor          boolean not null default false,
    da_nu_contact_alimentar                boolean not null default false,
    da_nu_aplicare_data_aparitie           boolean not null default false,
    da_nu_urm_lot                          boolean not null default false,
    da_nu_carte_electronica                boolean not null default false,
    apare_furn                             boolean not null default false,
    apare_client                           boolean not null default false,
    apare_cump_casa                        boolean not null default false,
    risc_evaziune_fiscala                  boolean not null default false,
    risc_evaziune_fiscala_etransport       boolean not null default false,
    discontinued                           boolean not null default false,
    -- production, customs and packaging
    greutate_neta                          numeric,
    greutate_bruta                         numeric,
    volum_colet                            numeric(18,5),
    cod_colet                              varchar(20),
    packaging                              varchar(7),
    grad_alcoolic                          numeric,
    capacitate_litri                       numeric,
    suprafata_utila                        numeric,
    latime_cm                              numeric,
    adancime_cm                            numeric,
    inaltime_cm                            numeric,
    nr_unitati_pe_rand                     integer,
    nr_randuri_pe_palet                    integer,
    nr_timbre_pe_serie                     integer,
    raport_apa_ciment                      numeric,
    dozaj_kg_mc                            numeric,
    timp_unitar                            numeric,
    -- stock limits and location
    stoc_min                               numeric,
    stoc_siguranta                         numeric,
    stoc_max                               numeric,
    locatie_linie                          varchar(10),
    locatie_coloana                        varchar(10),
    locatie_adincime                       varchar(10),
    magazie_implicita_lansare              varchar(5),
    -- prices
    pret_semifabricat                      numeric,
    pret_intrare_lei                       numeric,
    pret_intrare_mon                       numeric,
    pret_fara_adaos_lei                    numeric,
    pret_fara_adaos_mon                    numeric,
    pret_vanz_lei                          numeric,
    pret_vanz_mon                          numeric,
    pret_ridicata                          numeric,
    pret_amanunt                           numeric,
    pret_minim_ofertare                    numeric,
    ordin_pret                             varchar(30),
    data_pret                              date,
    rotunjire_lei                          integer,
    rotunjire_mon                          integer,
    rotunjire_tva                          integer,
    proc_adaos                             numeric,
    moneda                                 varchar(3),
    curs_de_schimb                         numeric,
    proc_subventie                         numeric,
    proc_comision_la_vinzare_romania       numeric,
    proc_comision_la_vinzare_extern        numeric,
    -- producer
    producator                             varchar(100),
    cod_la_producator                      varchar(25),
    pret_producator                        numeric,
    -- accounts
    conts_cump                             varchar(7),
    conta_cump                             varchar(25),
    conts_chelt                            varchar(7),
    conta_chelt                            varchar(25),
    conts_venit                            varchar(7),
    conta_venit                            varchar(25),
    -- deposit-guarantee (SGR) packaging that goes with the article
    articol_gar_sgr                        varchar(300),
    nr_articole_gar_sgr                    integer,
    -- books and author rights
    articol_corect                         text,
    isbn_carte                             text,
    autor_carte                            text,
    an_aparitie_carte                      integer,
    nr_pagini_carte                        integer,
    data_aparitie                          date,
    data_contract_drept_autor              date,
    nr_contract_drept_autor                varchar(15),
    data_valabilitate_contract_drept_autor date,
    nr_ani_valabilitate_contract           integer,
    procent_drept_autor_carte              numeric,
    procent_deducere_editor                numeric,
    -- stamps
    data_ins                               timestamp(0) default localtimestamp(0),
    data_export                            timestamp(0),
    data_import                            timestamp(0),
    emitent                                varchar(100)
);

-- Article names in other languages.
create table articol_lang (
    articol              varchar(300) not null references articol on update cascade on delete cascade,
    lang                 varchar(15) not null,
    articol_lang         varchar(80),
    detaliu_articol_lang varchar(100),
    um_lang              varchar(10),
    primary key (articol, lang)
);

-- The browser searches o_text_cautare(column) like '...%', '%...%' and '%...' on these columns:
-- trigram indexes serve all three positions.
create index articol_articol_trgm on articol using gin (o_text_cautare(articol) gin_trgm_ops);
create index articol_cod_art_trgm on articol using gin (o_text_cautare(cod_art) gin_trgm_ops);
create index articol_isbn_carte_trgm on articol using gin (o_text_cautare(isbn_carte) gin_trgm_ops);
create index articol_cod_bare_trgm on articol using gin (o_text_cautare(cod_bare) gin_trgm_ops);
create index articol_grupa_articol_trgm on articol using gin (o_text_cautare(grupa_articol) gin_trgm_ops);
create index articol_lang_articol_lang_trgm on articol_lang using gin (o_text_cautare(articol_lang) gin_trgm_ops);

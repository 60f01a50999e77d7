-- Session tables of the core: operators, the company, applications, configuration, menu,
-- caption dictionary, saved grid layouts, print templates, logs and outside-service settings.
-- Most keys are the visible texts operators type; a few tables get a surrogate key where a row
-- may be saved before its name is known or where no natural key exists.
-- No foreign keys between these tables: the suite's other modules write them in their own order,
-- and an operator may name a language or work point that has no row (the program copes with it).

-- Languages of the interface and of article names.
create table lang (
    lang                    varchar(15) primary key,
    da_nu_traducere_articol boolean not null default false
);

-- Work points (branches, shops, offices) of the user company.
create table eu_punct_lucru (
    eu_punct_lucru                  varchar(50) primary key,
    localit                         varchar(30),
    da_nu_pret_pe_punct_lucru       boolean not null default false,
    cod_fiscal_punct_lucru          varchar(15),
    gln_pl                          varchar(13),
    adresa_punct_lucru              varchar(50),
    nr_strada                       varchar(10),
    strada                          varchar(50),
    cod_postal                      varchar(10),
    bloc                            varchar(10),
    scara                           varchar(5),
    etaj                            varchar(3),
    apartament                      varchar(5),
    sector                          varchar(2),
    tip_punct_lucru                 varchar(15),
    banca_pl                        varchar(100),
    cont_banca_pl                   varchar(28),
    conts_decontari                 varchar(7),
    conta_decontari                 varchar(25),
    eu_punct_lucru_procesare        varchar(50),
    ora_modificare_pret_punct_lucru interval,
    discontinued                    boolean not null default false
);

-- Operators. The password stays in clear text: the suite's other modules read it as it is.
create table emitent (
    emitent                      varchar(100) primary key,
    eu_punct_lucru               varchar(50),
    proc_comisionar              numeric(9,4),
    banca_eu_default             varchar(100),
    cont_banca_eu_default        varchar(28),
    casa                         varchar(50),
    moneda                       varchar(3),
    magazie_sursa_default        varchar(5),
    magazie_dest_default         varchar(5),
    com_int                      varchar(25),
    loc                          varchar(25),
    ci_nume                      varchar(30),
    ci_serie                     varchar(3),
    ci_nr                        varchar(25),
    ci_data_elib                 date,
    ci_elib                      varchar(25),
    cnp                          varchar(25),
    discontinued                 boolean not null default false,
    functie                      varchar(30),
    da_nu_generare_op            boolean not null default false,
    este_emitent                 boolean not null default true,
    este_operator                boolean not null default true,
    este_comisionar              boolean not null default false,
    este_sofer                   boolean not null default false,
    operator_parola              varchar(50),
    cod_casier_pos               varchar(10),
    da_nu_schimbare_pl           boolean not null default false,
    da_nu_adaugare_partener      boolean not null default false,
    da_nu_adaugare_articol       boolean not null default false,
    da_nu_acces_la_politica_pret boolean not null default false,
    da_nu_modif_data_listare     boolean not null default false,
    da_nu_acces_limita_creditare boolean not null default false,
    prez_of_stoc_fact_cl         boolean not null default false,
    prez_of_stoc_av_exp          boolean not null default false,
    prez_of_stoc_bte             boolean not null default false,
    prez_of_stoc_bc              boolean not null default false,
    pret_fact_cl_cu_tva          boolean not null default false,
    da_nu_fact_pe_calc           boolean not null default false,
    da_nu_modif_nr_fact_pe_calc  boolean not null default false,
    da_nu_fact_autocopy          boolean not null default false,
    da_nu_aviz_autocopy          boolean not null default false,
    da_nu_fact_ci_rosu           boolean not null default false,
    nr_zile_prezentare_doc       integer,
    data_ins                     date not null default current_date,
    em_email_adr                 varchar(100),
    em_outgoing_email_server     varchar(100),
    em_outgoing_email_port       integer,
    em_outgoing_email_user       varchar(100),
    em_outgoing_email_psw        varchar(100),
    lang                         varchar(15),
    data_export                  timestamp(0),
    data_import                  timestamp(0)
);

-- The user company: exactly one row, addressed by a fixed key.
create table eu (
    eu_id                           smallint primary key default 1 check (eu_id = 1),
    -- identity and activity
    eu                              varchar(100),
    tip_societate                   varchar(20),
    data_incep_activitate           date not null,
    cod_caen                        varchar(6),
    tip_contabilitate               varchar(20) not null,
    -- registered address and contact
    eu_sediu                        varchar(30),
    localit                         varchar(30) not null,
    cod_siruta                      integer,
    cod_postal_adresa               varchar(6),
    strada                          varchar(50),
    nr_strada                       varchar(10),
    bloc                            varchar(10),
    scara                           varchar(5),
    etaj                            varchar(5),
    apt                             varchar(5),
    sector                          varchar(1),
    adresa                          varchar(100) not null,
    telefon                         varchar(50),
    fax                             varchar(50),
    email_adr                       varchar(50),
    web_adr                         varchar(50),
    -- fiscal and trade-register identity
    cod_cci                         varchar(20) not null,
    atribut_fiscal                  varchar(3),
    cnp_a                           varchar(13),
    nr_autorizatie_alcool           varchar(30),
    reg_comert_nr_ord               varchar(30),
    reg_comert_jud                  varchar(5),
    reg_comert_nr                   varchar(7),
    reg_comert_data                 date,
    -- administration, taxes and treasury
    tip_administrare_soc            varchar(50),
    capital_social                  varchar(100),
    proc_deductibilitate            numeric(9,4),
    trezoreria                      varchar(100),
    trezoreria_cont                 varchar(28),
    proc_impozit_profit             numeric(5,2),
    data_gen_fact                   date,
    proc_penaliz_intirziere         numeric(9,4),
    metoda_stoc                     varchar(4) not null,
    val_limita_casa_lei             numeric(18,2),
    -- document and stock switches
    da_nu_fact_pe_calc              boolean not null default false,
    da_nu_list_fact_pr_ctl          boolean not null default false,
    da_nu_fact_autocopy             boolean not null default false,
    da_nu_aviz_autocopy             boolean not null default false,
    da_nu_list_fact_neop_stoc       boolean not null default false,
    da_nu_bon_pe_calc               boolean not null default false,
    da_nu_politica_pret_punct_lucru boolean not null default false,
    da_nu_impozit_profit            boolean not null default false,
    pret_fact_cl_cu_tva             boolean not null default false,
    pret_nir_cu_tva                 boolean not null default false,
    pret_cmd_client_cu_tva          boolean not null default false,
    da_nu_platitor_tva_in_vama      boolean default false,
    da_nu_autoinchidere_cmd_client  boolean not null default false,
    da_nu_autoinchidere_cmd_furn    boolean not null default false,
    da_nu_rezervare_stoc            boolean not null default false,
    da_nu_tva_neexigibil            boolean not null default false,
    da_nu_nota_c_fara_restrictie    boolean not null default false,
    da_nu_nevoi_firma               boolean not null default false,
    da_nu_cmd_pe_extrasb            boolean not null default false,
    da_nu_b_casa_articol            boolean not null default false,
    da_nu_b_casa_stoc               boolean not null default false,
    da_nu_scadere_stoc_in_viitor    boolean not null default false,
    da_nu_contare_avz_c             boolean not null default false,
    da_nu_contare_nirad             boolean not null default false,
    -- payroll
    eu_cui                          varchar(13),
    eu_cif                          varchar(13),
    reges_cod_forma_organizare      varchar(70),
    reges_cod_tip_societate         varchar(30),
    reges_cod_forma_proprietate     varchar(8),
    reges_cod_forma_juridica        varchar(48),
    formula_calcul_co               varchar(30),
    formula_calcul_avans_q          varchar(30),
    casa_asig_sanatate              varchar(2),
    da_nu_modif_ore_prez            boolean default false,
    data_avans                      date,
    proc_avans_co                   numeric(9,4),
    proc_avans                      numeric(9,4),
    nr_insp_munca                   varchar(15),
    norma                           numeric(5,2) not null default 8,
    da_nu_dimin_avans_cu_ret        boolean default false,
    data_lichidare                  date,
    proc_diminuare_bugetari         numeric(9,4),
    nr_pers_hand_suta_ang           numeric(7,2),
    data_denominare                 date not null,
    -- labour register codes
    reges_cod_tip_angajator         varchar(20),
    reges_cod_act_id_pf             varchar(25),
    -- kept for the suite's other modules
    tara                            varchar(3) not null default 'RO',
    reg_comert_jud_suc              varchar(5),
    reg_comert_nr_suc               varchar(7),
    reg_comert_data_suc             date,
    reg_comert_nr_ord_suc           varchar(30),
    formula_calcul_penalitati       integer,
    rotunjire_avans                 integer,
    rotunjire_lichidare             integer,
    prez_of_stoc_fact_cl            boolean not null default false,
    prez_of_stoc_av_exp             boolean not null default false,
    prez_of_stoc_bte                boolean not null default false,
    prez_of_stoc_bc                 boolean not null default false,
    da_nu_mon_cont_tip_doc          boolean not null default false,
    da_nu_balanta_pe_obiective      boolean not null default false,
    da_nu_institutie_publica        boolean not null default false,
    da_nu_balanta_pe_subunitati     boolean not null default false,
    da_nu_salarii_in_postcalcul     boolean not null default false,
    da_nu_turism_in_comision        boolean not null default false,
    da_nu_confirmare_comanda        boolean not null default false,
    sup_eu_denumire                 varchar(100),
    sup_eu_cui                      varchar(13),
    eu_reprezentant_legal           varchar(100),
    cod_forma_proprietate           integer,
    cod_forma_organizare            integer,
    cod_tip_societate               integer,
    nr_licenta_turism               varchar(20),
    mod_plata_tva                   varchar(20),
    gln                             varchar(13),
    -- report service host, internal and external
    jas_ip                          text,
    jas_ip_ext                      text
);

-- Modules of the suite, with their lock and closing dates.
create table aplicatie (
    aplicatie            varchar(50) primary key,
    data_blocare         date,
    operator_blocare     varchar(100),
    data_actiune_blocare timestamp(0),
    data_sold_initial    date,
    data_co              date,
    operator_co          varchar(100),
    data_actiune_co      timestamp(0),
    discontinued         boolean not null default false,
    nume_exe             varchar(100)
);

-- Database-wide configuration: exactly one row.
create table config_quv (
    config_quv_id                        smallint primary key default 1 check (config_quv_id = 1),
    da_nu_ssl                            boolean not null default false,
    path_opfv                            text,
    ip_quv_gen                           text,
    port_quv_gen                         integer check (port_quv_gen between 1 and 65535),
    versiune_quv                         text,
    da_nu_super_login                    boolean not null default false,
    text_body_mail_fact_ci               text,
    text_body_mail_op_pl                 text,
    cod_bare_nr_incep                    bigint,
    cod_bare_nr_sf                       bigint,
    text_body_mail_confirmare_sold       text,
    text_body_instiintare_plata          text,
    da_nu_cod_bare_doc                   boolean not null default false,
    da_nu_inchid_turism_grup             boolean not null default false,
    da_nu_pos_nou                        boolean not null default false,
    da_nu_verif_pret_la_listare_factura  boolean default false,
    da_nu_verif_stoc_la_listare_factura  boolean not null default false,
    check (cod_bare_nr_incep is null or cod_bare_nr_sf is null or cod_bare_nr_incep <= cod_bare_nr_sf)
);

-- Last company bar-code number handed out within the configured range; one row, created on
-- first use. The range is kept with it so that a new range starts from its own beginning.
create table cod_bare_firma_contor (
    cod_bare_firma_contor_id smallint primary key default 1 check (cod_bare_firma_contor_id = 1),
    nr_incep                 bigint not null,
    nr_sf                    bigint not null,
    ultimul_nr               bigint not null,
    data_actualizare         timestamp(0) not null default localtimestamp
);

-- Menu items of every application of the suite; menuquv_sup is the parent item.
create table menuquv (
    aplicatie     varchar(50) not null,
    menuquv       varchar(50) not null,
    aplicatie_sup varchar(50),
    menuquv_sup   varchar(50),
    scv           integer,
    primary key (aplicatie, menuquv)
);
create index menuquv_sup_idx on menuquv (aplicatie, menuquv_sup);

-- Menu rights of the operators.
create table emitent_menuquv (
    emitent   varchar(100) not null,
    aplicatie varchar(50) not null,
    menuquv   varchar(50) not null,
    primary key (emitent, aplicatie, menuquv)
);
create index emitent_menuquv_menuquv_idx on emitent_menuquv (menuquv, emitent);

-- Menu item texts per language.
create table menuquv_lang (
    aplicatie    varchar(50) not null,
    menuquv      varchar(50) not null,
    lang         varchar(15) not null,
    menuquv_lang varchar(50),
    primary key (aplicatie, menuquv, lang)
);

-- Caption dictionary. den may be typed in any case and with blanks around it: readers compare
-- lower(trim(den)).
create table den_frm_lang (
    lang     varchar(15) not null,
    den      varchar(200) not null,
    den_lang varchar(200) not null,
    primary key (lang, den)
);

-- Saved grid layouts. A layout row can be saved before the operator names it, so the key is a
-- number of its own.
create table grid_style (
    grid_style_id     bigint generated by default as identity primary key,
    grid_name         varchar(30) not null,
    style_name        varchar(50),
    data_creare       date not null default current_date,
    emitent           varchar(100) not null,
    grid_style_string text,
    discontinued      boolean not null default false,
    grid_style_bytea  bytea,
    grid_style_lo     oid
);
create index grid_style_grid_emitent_idx on grid_style (grid_name, emitent, data_creare);

-- Printed-form templates: reports of the report service or of the local report projects.
create table raport_tipizate (
    raport_tipizate_id   bigint generated by default as identity primary key,
    raport               varchar(30),
    den_raport           varchar(200),
    da_nu_valuta         boolean not null default false,
    da_nu_email          boolean not null default false,
    tipizat              varchar(100) not null,
    r_java_service       text,
    da_nu_r_java_service boolean not null default false,
    cod_tipizat          varchar(100),
    producator_tipizat   varchar(100),
    lot_producator       varchar(50),
    destinatie_raport    varchar(50),
    baza_legala          varchar(50),
    data_ins             timestamp(0) not null default localtimestamp,
    da_nu_traducere      boolean not null default false,
    discontinued         boolean not null default false
);
create index raport_tipizate_tipizat_idx on raport_tipizate (tipizat, da_nu_valuta);

-- Login and logout log. The program writes super_login_log_apl itself and calls
-- o_super_login_log_apl, which writes super_login_log_apl_fn. Both take their ids from one
-- sequence, so the order of the two writes can be read back.
create sequence super_login_log_seq;

create table super_login_log_apl (
    super_login_log_apl_id bigint primary key default nextval('super_login_log_seq'),
    data_actiune           timestamptz not null default clock_timestamp(),
    utiliz                 varchar(100),
    aplic                  varchar(50),
    actiune                varchar(50),
    utiliz_editat          varchar(100),
    descriere_actiune      text,
    inf_aditionale_actiune text
);

create table super_login_log_apl_fn (
    super_login_log_apl_fn_id bigint primary key default nextval('super_login_log_seq'),
    data_actiune              timestamptz not null default clock_timestamp(),
    utiliz                    varchar(100),
    aplic                     varchar(50),
    actiune                   varchar(50)
);

alter sequence super_login_log_seq owned by super_login_log_apl.super_login_log_apl_id;

-- Audit rows of changes and outside-service calls.
create table actiuni_baza_date (
    actiuni_baza_date_id bigint generated by default as identity primary key,
    data_actiune         timestamp not null default localtimestamp,
    actiune              varchar(50),
    emitent              varchar(100),
    eu_punct_lucru       varchar(50),
    obs                  varchar(50),
    emitent_ip           varchar(200),
    data_doc             date,
    tip_doc              varchar(7),
    nr_doc               varchar(23)
);

-- Traffic of the cash-management service: requests ("C") and answers ("R").
create table log_tina (
    log_tina_id bigint generated by default as identity primary key,
    data_log    timestamp not null default localtimestamp,
    data_doc    date,
    tip_doc     varchar(7),
    nr_doc      varchar(23),
    tip_cerere  varchar(1),
    cerere      text
);

-- Summary of the last tax-authority answer applied to a partner, one row per fiscal code.
create table temp_anaf_cui (
    cui                                  text primary key,
    data                                 date,
    denumire                             text,
    denumire_fara_diacritice             text,
    adresa                               text,
    adresa_fara_diacritice               text,
    nr_reg_com                           text,
    telefon                              text,
    fax                                  text,
    cod_postal                           text,
    act                                  text,
    stare_inregistrare                   text,
    data_inregistrare                    date,
    cod_caen                             text,
    iban                                 text,
    status_ro_e_factura                  boolean,
    organ_fiscal_competent               text,
    forma_de_proprietate                 text,
    forma_organizare                     text,
    forma_juridica                       text,
    scp_tva                              boolean,
    data_inceput_tva_inc                 date,
    data_sfarsit_tva_inc                 date,
    data_actualizare_tva_inc             date,
    data_publicare_tva_inc               date,
    tip_act_tva_inc                      text,
    status_tva_incasare                  boolean,
    data_inactivare                      date,
    data_reactivare                      date,
    data_publicare                       date,
    data_radiere                         date,
    status_inactivi                      boolean,
    data_inceput_split_tva               date,
    data_anulare_split_tva               date,
    status_split_tva                     boolean,
    sdenumire_strada                     text,
    sdenumire_strada_fara_diacritice     text,
    snumar_strada                        text,
    sdenumire_localitate                 text,
    sdenumire_localitate_fara_diacritice text,
    scod_localitate                      text,
    sdenumire_judet                      text,
    sdenumire_judet_fara_diacritice      text,
    scod_judet                           text,
    scod_judet_auto                      text,
    stara                                text,
    sdetalii_adresa                      text,
    scod_postal                          text,
    ddenumire_strada                     text,
    ddenumire_strada_fara_diacritice     text,
    dnumar_strada                        text,
    ddenumire_localitate                 text,
    ddenumire_localitate_fara_diacritice text,
    dcod_localitate                      text,
    ddenumire_judet                      text,
    ddenumire_judet_fara_diacritice      text,
    dcod_judet                           text,
    dcod_judet_auto                      text,
    dtara                                text,
    ddetalii_adresa                      text,
    dcod_postal                          text,
    nr_ins                               integer,
    nr_upd                               integer
);

-- Accounts at couriers and at the logistics partner. user_pass is sent to those services, so it
-- is kept readable; keep it out of grids, exports and logs.
create table firma_servicii_web (
    firma               text not null,
    client_id           text not null,
    client_den          text,
    user_name           text not null,
    user_pass           text,
    adresa_ip           text,
    protocol_transmisie text,
    id_eu               text,
    nume_eu             text,
    magazie             text,
    primary key (firma, client_id)
);

-- Settings of the suite's SOAP services.
create table web_service (
    web_service  text primary key,
    wsdl_address text,
    end_point    text,
    user_name    text,
    passw        text,
    obs_ws       text
);

-- IBAN length per country (SWIFT IBAN registry).
create table iban_lungime_tara (
    tara    char(2) primary key check (tara ~ '^[A-Z]{2}$'),
    lungime smallint not null check (lungime between 15 and 34)
);

insert into iban_lungime_tara (tara, lungime) values
    ('AD', 24), ('AE', 23), ('AL', 28), ('AT', 20), ('AZ', 28), ('BA', 20), ('BE', 16),
    ('BG', 22), ('BH', 22), ('BI', 27), ('BR', 29), ('BY', 28), ('CH', 21), ('CR', 22),
    ('CY', 28), ('CZ', 24), ('DE', 22), ('DJ', 27), ('DK', 18), ('DO', 28), ('EE', 20),
    ('EG', 29), ('ES', 24), ('FI', 18), ('FK', 18), ('FO', 18), ('FR', 27), ('GB', 22),
    ('GE', 22), ('GI', 23), ('GL', 18), ('GR', 27), ('GT', 28), ('HN', 28), ('HR', 21),
    ('HU', 28), ('IE', 22), ('IL', 23), ('IQ', 23), ('IS', 26), ('IT', 27), ('JO', 30),
    ('KW', 30), ('KZ', 20), ('LB', 28), ('LC', 32), ('LI', 21), ('LT', 20), ('LU', 20),
    ('LV', 21), ('LY', 25), ('MC', 27), ('MD', 24), ('ME', 22), ('MK', 19), ('MN', 20),
    ('MR', 27), ('MT', 31), ('MU', 30), ('NI', 28), ('NL', 18), ('NO', 15), ('OM', 23),
    ('PK', 24), ('PL', 28), ('PS', 29), ('PT', 25), ('QA', 29), ('RO', 24), ('RS', 22),
    ('RU', 33), ('SA', 24), ('SC', 31), ('SD', 18), ('SE', 24), ('SI', 19), ('SK', 24),
    ('SM', 27), ('SO', 23), ('ST', 25), ('SV', 28), ('TL', 23), ('TN', 24), ('TR', 26),
    ('UA', 29), ('VA', 22), ('VG', 24), ('XK', 20), ('YE', 30);

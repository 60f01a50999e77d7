-- Account names per language, the article categories' criteria and values, equivalent articles
-- and storage locations.

-- Account names per language. The account list comes with the chart of accounts: no foreign key
-- to it here.
create table conta_lang (
    conts          varchar(7)   not null,
    conta          varchar(25)  not null,
    lang           varchar(15)  not null,
    den_conta_lang varchar(100) not null,
    primary key (conts, conta, lang)
);

-- The translator reads lower(trim(den)): two rows that differ only in case or blanks would
-- make one of them unreachable.
create unique index den_frm_lang_folded_idx on den_frm_lang (lang, lower(btrim(den)));

-- Filter criteria and the values each can take.
create table criteriu (
    criteriu text primary key
);

create table criteriu_valoare (
    criteriu text not null references criteriu on update cascade,
    valoare  text not null,
    primary key (criteriu, valoare)
);

-- The criterion values offered for a leaf category. A category, criterion or value in use cannot
-- be deleted; a rename follows.
create table categ_crit_val (
    categorie text not null references categorie on update cascade,
    criteriu  text not null,
    valoare   text not null,
    primary key (categorie, criteriu, valoare),
    foreign key (criteriu, valoare) references criteriu_valoare on update cascade
);

-- The values chosen for an article, among those offered for a category.
create table articol_categ_crit (
    articol   varchar(300) not null references articol on update cascade on delete cascade,
    categorie text not null,
    criteriu  text not null,
    valoare   text not null,
    primary key (articol, categorie, criteriu, valoare),
    foreign key (categorie, criteriu, valoare) references categ_crit_val on update cascade
);
create index articol_categ_crit_val_idx on articol_categ_crit (categorie, criteriu, valoare);

-- Equivalent articles share a group number. The partial index serves "largest + 1" and the
-- per-group reads.
alter table articol add column gr_echivalent_ps bigint;
create index articol_gr_echivalent_ps_idx on articol (gr_echivalent_ps) where gr_echivalent_ps is not null;

-- One row per group: its article names and their bar codes, in the same order.
create view view_echivalent_ps as
select gr_echivalent_ps,
       array_agg(articol::text order by articol) as echivalent_ps,
       array_agg(cod_bare::text order by articol) as echivalent_ps_cod_bare
from articol
where gr_echivalent_ps is not null
group by gr_echivalent_ps;

-- Storage locations of the warehouses. The warehouse list comes with the company's own data: no
-- foreign key to it here.
create table locatie (
    magazie varchar(5)  not null,
    locatie varchar(10) not null,
    primary key (magazie, locatie)
);

-- Which locations hold which article; the rows go with their article.
create table locatie_art (
    locatie varchar(10)  not null,
    articol varchar(300) not null references articol on update cascade on delete cascade,
    primary key (locatie, articol)
);
create index locatie_art_articol_idx on locatie_art (articol);

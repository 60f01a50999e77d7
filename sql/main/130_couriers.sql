-- Waybills the courier procedures write: one row per waybill of a courier firm, and one per
-- parcel number. The document columns repeat the document's key without a reference: a waybill
-- outlives a document deleted in another module.
create table awb (
    firma_curier    text not null,
    awb             text not null,
    data_doc        date,
    tip_doc         varchar(7),
    nr_doc          varchar(23),
    data_awb        date,
    tip_flux_awb    text,
    tip_awb         text,
    loc_emitere_awb text,
    primary key (firma_curier, awb)
);

create table awb_colete (
    firma_curier text not null,
    awb          text not null,
    nr_colet     text not null,
    primary key (firma_curier, awb, nr_colet)
);

-- Fan Courier and UrgentCurier waybills: the document lines that carry a waybill, and the body of
-- a Fan Courier API waybill.

-- A waybill's number on the lines it ships; a deletion at the courier clears it by number.
alter table doc_poz add column awb text, add column firma_curier text;
create index doc_poz_awb on doc_poz (awb) where awb is not null;

-- ---------------------------------------------------------------------------------------------
-- o_awb_fan_v2_genereaza: the JSON request of the courier's waybill creation, in pjson (a column
-- of that name only under `select * from`). Built with json_build_object so that members keep
-- their order; numbers travel as JSON numbers as given, texts never as null, the options as an
-- array of their letters ("AX" -> ["A","X"]).
create or replace function o_awb_fan_v2_genereaza(
    pclientid text, pservice text, pbank text, pbankaccount text,
    pparcel integer, penvelopes integer, pweight numeric, pcod numeric,
    pdeclaredvalue numeric, ppayment text, prefund text, preturnpayment text,
    pobservation text, pcontent text, plength numeric, pheight numeric,
    pwidth numeric, pcostcenter text, poptions text, pname text, pcontactperson text,
    pphone text, pemail text, pcounty text, plocality text, pstreet text, pstreetno text,
    pzipcode text,
    out pjson text)
language sql stable
as $$
select json_build_object(
    'clientId', case when btrim(pclientid) ~ '^[0-9]+$' then to_json(btrim(pclientid)::numeric)
                     else to_json(coalesce(pclientid, '')) end,
    'shipments', json_build_array(json_build_object(
        'info', json_build_object(
            'service', coalesce(pservice, ''),
            'bank', coalesce(pbank, ''),
            'bankAccount', coalesce(pbankaccount, ''),
            'packages', json_build_object('parcel', coalesce(pparcel, 0), 'envelope', coalesce(penvelopes, 0)),
            'weight', coalesce(pweight, 0),
            'cod', coalesce(pcod, 0),
            'declaredValue', coalesce(pdeclaredvalue, 0),
            'payment', coalesce(ppayment, ''),
            'refund', coalesce(prefund, ''),
            'returnPayment', coalesce(preturnpayment, ''),
            'observation', coalesce(pobservation, ''),
            'content', coalesce(pcontent, ''),
            'dimensions', json_build_object('length', coalesce(plength, 0), 'height', coalesce(pheight, 0),
                                            'width', coalesce(pwidth, 0)),
            'costCenter', coalesce(pcostcenter, ''),
            'options', coalesce((select json_agg(l order by n)
                                   from regexp_split_to_table(coalesce(poptions, ''), '') with ordinality as o(l, n)
                                  where l ~ '^[[:alnum:]]$'), '[]'::json)),
        'recipient', json_build_object(
            'name', coalesce(pname, ''),
            'contactPerson', coalesce(pcontactperson, ''),
            'phone', coalesce(pphone, ''),
            'email', coalesce(pemail, ''),
            'address', json_build_object(
                'county', coalesce(pcounty, ''),
                'locality', coalesce(plocality, ''),
                'street', coalesce(pstreet, ''),
                'streetNo', coalesce(pstreetno, ''),
                'zipCode', coalesce(pzipcode, '')))))
)::text;
$$;

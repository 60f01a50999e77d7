-- A few documents around the cash-management service: two invoices entered by Tina, one of the
-- suite's own, and the receipt and payment that settle them.
insert into web_service (web_service, wsdl_address, end_point, user_name, passw, obs_ws) values
    ('TinaImportDocFin', 'https://127.0.0.1:8443/tina/plugins/quv_import/server.php', null, 'quv', 'schimba-ma',
     'Importul documentelor financiare in Tina'),
    ('StimaSoft R38R39', 'http://127.0.0.1:8081/FGCR_WS.asmx', null, null, null, 'Rapoartele R38 si R39');

insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, val_mon, data_scadenta, cont_banca_eu, cont_banca,
                 reprezentind, doc_id_ext, operator) values
    (date '2025-03-03', 'FactCI', '1201', 'AGROMEC DOBROGEA SA', 'Lei', 1190.00, date '2025-04-02', null, null,
     'Marfa', '88001', 'Tina'),
    (date '2025-03-04', 'FactCI', '1202', 'AGROMEC DOBROGEA SA', 'Lei', 595.00, date '2025-04-03', null, null,
     'Marfa', '88002', 'Tina'),
    (date '2025-03-05', 'FactFI', '77', 'AGROMEC DOBROGEA SA', 'EUR', 1000.00, date '2025-04-04', null, null,
     'Piese', null, 'QUV'),
    (date '2025-03-14', 'OP_INC', '123', 'AGROMEC DOBROGEA SA', 'Lei', 1785.00, null, 'RO49AAAA1B31007593840000',
     'RO66BACX0000001234567890', 'Incasare facturi 1201, 1202', null, 'QUV'),
    (date '2025-03-15', 'OP_PL', '55', 'AGROMEC DOBROGEA SA', 'EUR', 1000.00, null, 'RO49AAAA1B31007593840000',
     'RO02BTRL01304202N12345XX', 'Plata factura 77', null, 'QUV');

insert into doc_fin (data_doc, tip_doc, nr_doc, data_doc_fin, tip_doc_fin, nr_doc_fin, val_com) values
    (date '2025-03-14', 'OP_INC', '123', date '2025-03-03', 'FactCI', '1201', 1190.00),
    (date '2025-03-14', 'OP_INC', '123', date '2025-03-04', 'FactCI', '1202', 595.00),
    (date '2025-03-15', 'OP_PL', '55', date '2025-03-05', 'FactFI', '77', 1000.00);

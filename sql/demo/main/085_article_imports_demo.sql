-- Medicines with their codes in the ministry's list, and the list as last loaded.
insert into articol (articol, cod_art, grupa_articol, um, proc_tva, pret_vanz_lei, pret_amanunt, moneda, cod_cnpm, emitent, da_nu_stocabil)
values
    ('Paracetamol 500mg cpr. x 20', 'MED001', 'Marfuri', 'BUC', 9, 6.10, 7.20, 'RON', 'W12345001', 'QUV', true),
    ('Ibuprofen 400mg cps. moi x 10', 'MED002', 'Marfuri', 'BUC', 9, 11.80, 14.05, 'RON', 'W12345002', 'QUV', true),
    ('Amoxicilina 500mg cps. x 16', 'MED003', 'Marfuri', 'BUC', 9, 14.20, 16.90, 'RON', 'W12345003', 'QUV', true);

insert into cana_medicamente (cod_cnpm, cod_cim, den_produs, forma, concentr, firma, dci, ambalaj, grupa, pret_rid, pret_am, tara) values
    ('W12345001', 'N02BE01', 'PARACETAMOL 500 mg', 'COMPR.', '500mg', 'ANTIBIOTICE SA', 'PARACETAMOLUM', 'Cutie cu 2 blist. x 10 compr.', 'OTC', 5.95, 7.35, 'ROMANIA'),
    ('W12345002', 'M01AE01', 'IBUPROFEN 400 mg', 'CAPS. MOI', '400mg', 'TERAPIA SA', 'IBUPROFENUM', 'Cutie cu 1 blist. x 10 caps. moi', 'OTC', 11.52, 13.98, 'ROMANIA'),
    ('W12345003', 'J01CA04', 'AMOXICILINA 500 mg', 'CAPS.', '500mg', 'ANTIBIOTICE SA', 'AMOXICILLINUM', 'Cutie cu 2 blist. x 8 caps.', 'P-RF', 14.63, 17.41, 'ROMANIA'),
    ('W12345004', 'C09AA05', 'RAMIPRIL 5 mg', 'COMPR.', '5mg', 'GEDEON RICHTER ROMANIA SA', 'RAMIPRILUM', 'Cutie cu 3 blist. x 10 compr.', 'P-RF', 9.87, 12.02, 'ROMANIA');

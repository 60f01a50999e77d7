/*
 * Holds the partner edit form's datasets and the two server-backed actions on its current partner.
 * dsPartener holds one partner chosen by name, fills defaults into new rows and checks required
 * fields before post. preluareAnaf checks state, rights and code, asks ANAF through
 * proc_VerifANAF, hands the answer to the parser dataset, then reloads or opens the partner it
 * reports. aplicaTvaLaIncasare runs the stored procedure for a code that passes its check, once
 * eu_cifra_afaceri has rows.
 */
#include "PartnerFormData.h"

#include "AnafRequest.h"
#include "PartnerCodeCheck.h"
#include "platform/data/db/DbError.h"

#include <QDate>

namespace fl::partners {

namespace {
// Returned by preluareAnaf while an existing partner is being edited.
const QString kGuardText = QStringLiteral("Apasati Commit sau RollBack..");
}

QString PartnerFormData::refusedRightText() {
    return QStringLiteral("Nu aveti dreptul de a adauga sau modifica parteneri.");
}

PartnerFormData::PartnerFormData(fl::Connection* connection, AnafDatasets anaf, QObject* owner)
    : dsPartener(connection, QStringLiteral("dsPartener"), owner),
      dsVerifExistsPartener(connection, QStringLiteral("dsVerifExistsPartener"), owner),
      PgStoredProcPartenerAplicTvaLaIncasMfQuv(
          connection, {QStringLiteral("SELECT * FROM o_partener_aplic_tva_la_incas_mf_quv(:pcodcci::text)")}),
      m_anaf(anaf) {
    dsPartener.setSql({QStringLiteral("select * from partener"), QStringLiteral("where partener= :ppartener")});
    dsPartener.setUpdateTable(QStringLiteral("partener"), {QStringLiteral("partener")});
    dsPartener.onNewRecord = [](fl::Dataset& ds) {
        ds.setValue(QStringLiteral("discontinued"), false);
        ds.setValue(QStringLiteral("data_ins"), QDate::currentDate());
    };
    dsPartener.beforePost = [](fl::Dataset& ds) {
        // A blank string counts as missing, so a value of spaces is refused like a null; the
        // message quotes the caption paired with the field.
        static const QList<QPair<QString, QString>> required = {{QStringLiteral("partener"), QStringLiteral("*Partener")},
                                                                {QStringLiteral("data_ins"), QStringLiteral("*Data Adaugarii")},
                                                                {QStringLiteral("discontinued"), QStringLiteral("*Discontinued")}};
        for (const auto& [field, caption] : required) {
            const QVariant v = ds.value(field);
            if (v.isNull() || v.toString().trimmed().isEmpty())
                throw fl::InputError(QStringLiteral("Completati campul obligatoriu \"%1\".").arg(caption));
        }
    };
    // Matches the code with or without the "RO" prefix: for 123, both '123' and 'RO123' count as
    // existing.
    dsVerifExistsPartener.setSql({QStringLiteral(
        "select exists(select * from partener where cod_cci = :pCui or cod_cci = 'RO'||:pCui) as exista_partener")});
    dsVerifExistsPartener.setReadOnly(true);
}

void PartnerFormData::openPartner(const QVariant& name) {
    dsPartener.close();
    // A null name becomes a typed null string; "partener = null" matches no row, so the dataset
    // opens empty.
    dsPartener.setParam(QStringLiteral("ppartener"), name.isNull() ? QVariant(QMetaType(QMetaType::QString)) : name.toString());
    dsPartener.open();
}

PartnerFormData::Outcome PartnerFormData::preluareAnaf(const QString& cuiEditText, bool mayAddPartners,
                                                      const QString& anafBaseUrl, int timeoutSeconds) {
    // a row being inserted is not refused: "ANAF" may fill it in
    if (dsPartener.state() == fl::Dataset::State::Edit) return {Outcome::Refused, kGuardText};
    if (!mayAddPartners) return {Outcome::Refused, refusedRightText()};
    // A row counts while one is being inserted or edited, or when the open dataset is not empty.
    const bool hasRow = dsPartener.isOpen() && (dsPartener.isEditing() || !dsPartener.isEmpty());
    if (!hasRow || dsPartener.isNull(QStringLiteral("cod_cci"))) return {Outcome::Refused, QStringLiteral("Completati CUI-ul!")};

    // Uses the typed edit text, not the stored cod_cci; the server's digits are what the duplicate
    // check and the request use.
    const std::optional<QString> digits = romanianCodeDigits(*dsPartener.connection(), cuiEditText);
    if (!digits) throw fl::InputError(foreignCodeText());
    const QString cui = *digits;
    const bool inserting = dsPartener.state() == fl::Dataset::State::Insert;
    // Only an insert looks for a duplicate, since an existing partner being refreshed would match
    // itself.
    if (inserting) {
        dsVerifExistsPartener.close();
        dsVerifExistsPartener.setParam(QStringLiteral("pCui"), cui);
        dsVerifExistsPartener.open();
        const bool exists = dsVerifExistsPartener.value(QStringLiteral("exista_partener")).toBool();
        dsVerifExistsPartener.close();
        if (exists) throw fl::InputError(QStringLiteral("Exista deja un partener/parteneri cu acest CUI = ") + cui);
    }

    QString err, answer;
    proc_VerifANAF(anafBaseUrl, cui, err, answer, timeoutSeconds);
    if (!err.isEmpty()) throw fl::InputError(err);

    fl::Dataset& temp = *m_anaf.answerRows;
    fl::Dataset& orm = *m_anaf.parser;
    temp.close();
    // temp is closed before the parser runs and opened after it, so it reads the rows the parser
    // has just left; the parser runs with insert-or-update on and is closed right away.
    orm.close();
    orm.setParam(QStringLiteral("praspunsanaf"), answer);
    orm.setParam(QStringLiteral("pinsupdpartener"), true);
    orm.open();
    orm.close();
    temp.open();

    // Several is the default: two or more answer rows change nothing on the form and carry no
    // message.
    Outcome out{Outcome::Several, QString()};
    if (temp.rowCount() == 1) {
        if (dsPartener.isEditing()) dsPartener.cancel();  // an unposted new row gives way to the stored partner
        // An nr_ins of 1 is taken as an insert, and the partner is then opened by its name without
        // diacritics; any other value requeries the current partner.
        if (temp.value(QStringLiteral("nr_ins")).toInt() == 1) {
            openPartner(temp.value(QStringLiteral("denumire_fara_diacritice")));
            out.kind = Outcome::Inserted;
        } else {
            dsPartener.requery();
            out.kind = Outcome::Updated;
        }
        out.message = QStringLiteral("Datele au fost preluate de la ANAF.");
    } else if (temp.rowCount() == 0) {
        // The raw answer is added to the message, so the operator sees what came back.
        out = {Outcome::NotFound, QStringLiteral("Cui negasit.\rRaspuns ANAF = ") + answer};
    }
    temp.close();
    return out;
}

PartnerFormData::Outcome PartnerFormData::aplicaTvaLaIncasare(PartnerCodeCheck& check, bool mayAddPartners) {
    const bool hasRow = dsPartener.isOpen() && (dsPartener.isEditing() || !dsPartener.isEmpty());
    if (!hasRow || dsPartener.isNull(QStringLiteral("cod_cci"))) return {Outcome::Nothing, QString()};
    const QVariant cod = dsPartener.value(QStringLiteral("cod_cci"));
    // A code that fails its check returns Red before the rights test, so it never reaches the
    // procedure.
    if (!check.isValid(cod, dsPartener.value(QStringLiteral("tara")), dsPartener.value(QStringLiteral("da_nu_persoana_juridica"))))
        return {Outcome::Red, QString()};
    if (!mayAddPartners) return {Outcome::Refused, refusedRightText()};

    // Opened only to see whether eu_cifra_afaceri has any row.
    fl::Dataset eu(dsPartener.connection(), QStringLiteral("dsEuCifraAfaceri"));
    eu.setSql({QStringLiteral("select * from eu_cifra_afaceri order by data_schimbare_plafon")});
    eu.setReadOnly(true);
    eu.open();
    const bool filled = !eu.isEmpty();
    eu.close();
    if (!filled) return {Outcome::Refused, QStringLiteral("Atentie, eu_cifra_afaceri necompletata!")};

    // The stored code goes in as text, "RO" included.
    PgStoredProcPartenerAplicTvaLaIncasMfQuv.setParam(QStringLiteral("pcodcci"), cod.toString());
    PgStoredProcPartenerAplicTvaLaIncasMfQuv.exec();
    return {Outcome::Applied, QString()};
}

} // namespace fl::partners

#pragma once
#include "PartnerCodeCheck.h"
#include "session/OperatorRights.h"
#include "platform/data/db/Dataset.h"

#include <QString>

namespace fl::partners {

// The edit form's data and its server calls, apart from the widgets: the partner row, the
// "ANAF" request and the "QUV" VAT-on-collection check.
class PartnerFormData {
public:
    // The datasets become children of `owner` (by their names), so that other windows find
    // frmPartenerForma.dsPartener as the partner picker protocol expects.
    explicit PartnerFormData(fl::Connection* connection, QObject* owner = nullptr);

    fl::Dataset dsPartener;                    // one partner, by name (:ppartener)
    fl::Dataset dsVerifExistsPartener;         // a partner already holds this code?
    fl::Dataset PgStoredProc_o_cui_atribut_fiscal;
    fl::SqlCommand PgStoredProcPartenerAplicTvaLaIncasMfQuv;

    // Reopens dsPartener on a partner name (null or empty: no row). Read-only follows the
    // operator's add-partner right unless told otherwise by the caller.
    void openPartner(const QVariant& name);

    // The fiscal code without its attribute ("RO 123" -> "123"), as the server splits it.
    QString bareCode(const QString& cuiText);

    struct Outcome {
        enum Kind { Refused, NotFound, Inserted, Updated, Several, Nothing, Red, Applied } kind;
        QString message;   // what the operator is shown; empty for none
    };

    // "ANAF": asks the tax authority at `anafBaseUrl` about the row's code, lets o_anaf_json_orm
    // insert or update the partner and shows the partner as the database now holds it. Without the
    // add-partner right, and on the other refusals, it comes back Refused with their text; a code
    // already held or refused raises fl::InputError, a failed exchange fl::NetError, the server
    // fl::DbError, and the row stays as it was.
    Outcome preluareAnaf(const QString& cuiEditText, const fl::OperatorRights& rights, const QString& anafBaseUrl);

    // "QUV": applies the register's VAT-on-collection status to the row's partner (the add-partner
    // right is needed). Applied means the partner's turnover history should be shown next.
    Outcome aplicaTvaLaIncasare(PartnerCodeCheck& check, const fl::OperatorRights& rights);

    static QString refusedRightText();
};

} // namespace fl::partners

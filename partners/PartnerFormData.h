#pragma once
#include "PartnerCodeCheck.h"
#include "platform/data/db/Dataset.h"

#include <QString>

namespace fl::partners {

// The edit form's data and its server calls, apart from the widgets: the partner row, the
// "ANAF" request and the "QUV" VAT-on-collection check.
class PartnerFormData {
public:
    // The data module's two datasets that read the tax authority's answer: the server function
    // o_anaf_json_orm and the rows it leaves in temp_anaf_cui.
    struct AnafDatasets {
        fl::Dataset* parser = nullptr;
        fl::Dataset* answerRows = nullptr;
    };

    // The datasets become children of `owner` (by their names), so that other windows find
    // frmPartenerForma.dsPartener as the partner picker protocol expects.
    PartnerFormData(fl::Connection* connection, AnafDatasets anaf, QObject* owner = nullptr);

    fl::Dataset dsPartener;                    // one partner, by name (:ppartener)
    fl::Dataset dsVerifExistsPartener;         // a partner already holds this code?
    fl::SqlCommand PgStoredProcPartenerAplicTvaLaIncasMfQuv;

    // Reopens dsPartener on a partner name (null or empty: no row). Read-only follows the
    // operator's add-partner right unless told otherwise by the caller.
    void openPartner(const QVariant& name);

    struct Outcome {
        enum Kind { Refused, NotFound, Inserted, Updated, Several, Nothing, Red, Applied } kind;
        QString message;   // what the operator is shown; empty for none
    };

    // "ANAF": asks the tax authority at `anafBaseUrl` (waiting at most `timeoutSeconds`) about the row's code, lets o_anaf_json_orm
    // insert or update the partner and shows the partner as the database now holds it. Without the
    // add-partner right, and on the other refusals, it comes back Refused with their text; a code
    // that is not Romanian (never sent), already held or refused raises fl::InputError, a failed exchange fl::NetError, the server
    // fl::DbError, and the row stays as it was.
    Outcome preluareAnaf(const QString& cuiEditText, bool mayAddPartners, const QString& anafBaseUrl,
                         int timeoutSeconds = 30);

    // "QUV": applies the register's VAT-on-collection status to the row's partner (the add-partner
    // right is needed). Applied means the partner's turnover history should be shown next.
    Outcome aplicaTvaLaIncasare(PartnerCodeCheck& check, bool mayAddPartners);

    static QString refusedRightText();

private:
    AnafDatasets m_anaf;
};

} // namespace fl::partners

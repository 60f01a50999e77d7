#include "RuleMembers.h"

namespace fl::nom {

namespace {

// The nine pairs the window shows; the excise counter-account pair is the suite's alone.
const char* const kShownPairs[] = {"doc", "doc_tva", "gar", "gar_tva", "gar_coresp", "avans", "avans_tva", "direct_coresp", "acciza"};

// Columns are captioned with their field names: wide enough to read them.
Column named(const QString& field) { return {.field = field, .width = qMax(80, int(field.size()) * 7 + 30)}; }

QVector<Column> ruleColumns() {
    QVector<Column> c{named(QStringLiteral("tip_doc")), named(QStringLiteral("moneda"))};
    for (const char* p : kShownPairs) {
        const QString s = QString::fromLatin1(p);
        c.push_back(named(QStringLiteral("conts_") + s));
        c.push_back(named(QStringLiteral("conta_") + s));
    }
    c.push_back({.field = "conts_acciza_coresp", .visible = false});
    c.push_back({.field = "conta_acciza_coresp", .visible = false});
    return c;
}

// Either button of a pair fills both columns of that pair from the account picked.
QVector<Lookup> ruleLookups() {
    QVector<Lookup> l{{.field = "tip_doc", .picker = "frmTip_doc"}, {.field = "moneda", .picker = "frmMoneda"}};
    for (const char* p : kShownPairs) {
        const QString conts = QStringLiteral("conts_") + QString::fromLatin1(p);
        const QString conta = QStringLiteral("conta_") + QString::fromLatin1(p);
        l.push_back(accountPair(conts, conts, conta));
        l.push_back(accountPair(conta, conts, conta));
    }
    return l;
}

} // namespace

const Descriptor TfrmRegula_contare{
    .form = "TfrmRegula_contare", .caption = "frmRegula_contare", .menuCode = "Regula de Contare",
    .table = "regula_contare", .key = {"tip_doc", "moneda"},
    .columns = ruleColumns(),
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .lookups = ruleLookups(),
    .size = {1180, 460},
};

const Descriptor TfrmRegulaContareArtFurnCl{
    .form = "TfrmRegulaContareArtFurnCl", .caption = "frmRegulaContareArtFurnCl", .menuCode = "Regula de Contare pe Grupe Articol",
    .table = "regula_contare_art_furn_cl", .key = {"id"},
    .sql = {"select * from regula_contare_art_furn_cl order by gr_art_contare_furn_cl"},
    .columns = {{.field = "gr_art_contare_furn_cl", .width = 190}, {.field = "gr_tara", .width = 70},
                {.field = "da_nu_persoana_juridica"}, {.field = "tip_tratare_tva", .width = 125},
                {.field = "conts_cump", .caption = "conts_furn", .width = 95}, {.field = "conta_cump", .caption = "conta_furn", .width = 95},
                {.field = "conts_venit", .caption = "conts_cl", .width = 95}, {.field = "conta_venit", .caption = "conta_cl", .width = 95}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
    .footer = true,
    .lookups = {{.field = "gr_art_contare_furn_cl", .picker = "frmGrContareArticol"},
                {.field = "tip_tratare_tva", .picker = "frmTip_tratare_tva"},
                accountPair("conts_cump", "conts_cump", "conta_cump"),
                accountPair("conts_venit", "conts_venit", "conta_venit")},
    .ok = {.shown = false},
    .size = {1060, 440},
};

} // namespace fl::nom

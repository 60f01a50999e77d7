#pragma once
// The six tick-list dialogs of the report filters: one nomenclature window each, over the work
// table a builder made. They open only through the builders, so they have no menu code.
#include "ReportFilters.h"
#include "common/nomenclature/NomenclatureDescriptor.h"

namespace fl::reportfilter {

extern const fl::nom::Descriptor TfrmPartener_select;
extern const fl::nom::Descriptor TfrmGrupe_partener_select;
extern const fl::nom::Descriptor TfrmGrupe_articol_select;
extern const fl::nom::Descriptor TfrmArticol_Select;
extern const fl::nom::Descriptor TfrmComisionar_Select;
extern const fl::nom::Descriptor TfrmLoc_select;

const QVector<const fl::nom::Descriptor*>& tickListDialogs();
// Registers the six with the form registry (not with the nomenclature catalogue: their tables
// are each session's own, made at every show).
void registerTickListDialogs();

// The builders' dialogs: the registered windows, shown modally over the list the builder gives.
class TickListDialogs : public TickPrompt {
public:
    bool show(const TickList& list, const QStringList& listSql) override;
};

} // namespace fl::reportfilter

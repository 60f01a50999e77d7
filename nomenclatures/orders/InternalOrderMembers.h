#pragma once
#include "common/nomenclature/NomenclatureDescriptor.h"

namespace fl::nom {

// Internal orders (opened empty, filled by a search), their parent-order picker and groups, the
// bulk correction of travel destinations, and the booking to-do lists with their operation types.

extern const fl::nom::Descriptor TfrmCom_int;
extern const fl::nom::Descriptor TfrmCom_int_sup;
extern const fl::nom::Descriptor TfrmGr_com_int;
extern const fl::nom::Descriptor TfrmCorectieDestinatie;
extern const fl::nom::Descriptor TfrmToDoListAgTurismRezervare;
extern const fl::nom::Descriptor TfrmToDoListTipOpRezervare;

// The message of a correction row saved without all three corrected values.
inline const char* const kCorectieIncompleta =
    "Trebuie sa corectati toate informatiile (DestinatieCorectata,TaraCorectata,OrasCorectat) !";

} // namespace fl::nom

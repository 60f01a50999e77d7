#include "StorageLocationMembers.h"

namespace fl::articles {

using namespace fl::nom;

// Both close their list on close: a typed row is posted then, and a refusal keeps the window open.
const Descriptor TfrmLocatiiInMagazii{
    .form = "TfrmLocatiiInMagazii", .caption = "frmLocatiiInMagazii", .menuCode = "Locatii in Magazii",
    .table = "locatie", .key = {"magazie", "locatie"}, .sql = {"select * from locatie order by magazie, locatie"},
    .columns = {{.field = "locatie", .caption = "Locatie"}, {.field = "magazie", .caption = "Magazie"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::K, .activation = Activation::N, .fr = true,
};

const Descriptor TfrmLocatiiArticol{
    .form = "TfrmLocatiiArticol", .caption = "frmLocatiiArticol", .menuCode = "Locatii Articol",
    .table = "locatie_art", .key = {"locatie", "articol"}, .sql = {"select * from locatie_art order by locatie, articol"},
    .columns = {{.field = "locatie", .caption = "Locatie"}, {.field = "articol", .caption = "Articol"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::K, .activation = Activation::N, .fr = true,
};

} // namespace fl::articles

#pragma once

// Registers every window of the general nomenclatures with the form registry (and the members with
// the nomenclature catalogue). Start-up calls it once.
void registerNomenclatureForms();

/*
 * Declares the three geography descriptor accessors and the function that registers them.
 */
#pragma once
#include "common/nomenclature/NomenclatureDescriptor.h"

// Zones, counties and localities.
const fl::nom::Descriptor& TfrmZona();
const fl::nom::Descriptor& TfrmJudet();
const fl::nom::Descriptor& TfrmLocalitate();
void registerGeographyMembers();

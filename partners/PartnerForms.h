#pragma once

namespace fl::partners {

// Registers the partner register's windows with fl::FormRegistry (start-up calls it once).
void registerPartnerForms();

} // namespace fl::partners

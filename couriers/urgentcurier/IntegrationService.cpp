/*
 * Describes the UrgentCurier SOAP service as static data and calls it. The remotable types are
 * records and arrays built once at namespace scope. Each operation has a part record that starts
 * with Token, except LoginUser, plus a result member with a kind and a presence, and kOperations
 * ties these together. IntegrationServiceSoap sets up one SoapClient for SOAP 1.2 with qualified
 * parts. Each typed method builds its part record with token() and set(), passes it through
 * call(), which finds the operation by name and hands it to callSoap, and then converts the
 * result.
 */
#include "IntegrationService.h"

#include <stdexcept>

namespace fl::couriers::urgentcurier {

namespace {

using K = SoapKind;
// Short aliases for the three presences the tables below use.
constexpr auto Always = SoapPresence::Always;
constexpr auto Optional = SoapPresence::Optional;
constexpr auto Nillable = SoapPresence::Nillable;

// The helpers' defaults differ: text members are Optional unless told otherwise, integers,
// decimals and date-times default to Always, and booleans are always Always.
SoapMember text(const char* name, SoapPresence p = Optional) { return {QString::fromLatin1(name), K::Text, p}; }
SoapMember integer(const char* name, SoapPresence p = Always) { return {QString::fromLatin1(name), K::Integer, p}; }
SoapMember decimal(const char* name, SoapPresence p = Always) { return {QString::fromLatin1(name), K::Decimal, p}; }
SoapMember boolean(const char* name) { return {QString::fromLatin1(name), K::Boolean, Always}; }
SoapMember dateTime(const char* name, SoapPresence p = Always) { return {QString::fromLatin1(name), K::DateTime, p}; }
// The member copies the named type's kind and keeps a pointer to it, so that type must already be
// initialised. In this file that means it must be defined above the use, because namespace-scope
// objects in one file initialise in definition order.
SoapMember of(const char* name, const SoapType& type, SoapPresence p = Always) { return {QString::fromLatin1(name), type.kind, p, &type}; }
// The array keeps the item type's kind and a pointer to it, so the same ordering rule as of()
// applies. kArrayOfString is built directly instead, since its items are plain text with no type.
SoapType arrayOf(const char* name, const char* item, const SoapType& type) {
    return SoapType::arrayOf(QString::fromLatin1(name), QString::fromLatin1(item), type.kind, &type);
}

// ---- remotable types ----
const SoapType kLocation = SoapType::record(
    QStringLiteral("Location"),
    {integer("LocationId", Nillable), text("Name"), integer("CountyId", Nillable), text("CountyName"), integer("LocalityId", Nillable),
     text("LocalityName"), integer("StreetId", Nillable), text("StreetName"), text("BuildingNumber"), text("Address"),
     text("ContactPerson"), text("PhoneNumber"), text("Email")});
// Each cost is a Double member written with brace initialisation, not with the helpers, so its
// presence is whatever SoapMember gives when none is named.
const SoapType kShippingCost =
    SoapType::record(QStringLiteral("ShippingCost"), {{QStringLiteral("ExtraKmCost"), K::Double},
                                                      {QStringLiteral("WeightCost"), K::Double},
                                                      {QStringLiteral("InsuranceCost"), K::Double},
                                                      {QStringLiteral("SpecialCost"), K::Double},
                                                      {QStringLiteral("Subtotal"), K::Double},
                                                      {QStringLiteral("Tax"), K::Double},
                                                      {QStringLiteral("GrandTotal"), K::Double}});
// Type is declared as a Byte, the only Byte member in these tables.
const SoapType kParcelCode = SoapType::record(QStringLiteral("ParcelCode"), {text("Code"), {QStringLiteral("Type"), K::Byte}});
const SoapType kArrayOfParcelCode = arrayOf("ArrayOfParcelCode", "ParcelCode", kParcelCode);
// Sender, Recipient and ShippingCost are nested records with the default Always presence, while
// ParcelCodes is Optional. kLocation, kArrayOfParcelCode and kShippingCost sit above this
// definition because of() reads their kind here.
const SoapType kAwb = SoapType::record(
    QStringLiteral("Awb"),
    {of("Sender", kLocation), of("Recipient", kLocation), integer("Parcels"), integer("Envelopes"), integer("TotalWeight"),
     decimal("DeclaredValue"), decimal("CashRepayment"), decimal("BankRepayment"), text("OtherRepayment"), boolean("OpenPackage"),
     integer("PriceTableId", Nillable), integer("ShipmentPayer"), boolean("SaturdayDelivery"), text("Observations"),
     text("PackageContent"), text("CustomString"), text("BarCode"), of("ParcelCodes", kArrayOfParcelCode, Optional),
     dateTime("ValidationDate"), of("ShippingCost", kShippingCost), text("Status")});
// The look-up records below (Street, Country, County, Locality, PriceTable) keep their ids Always,
// unlike Location, whose ids are Nillable.
const SoapType kStreet = SoapType::record(QStringLiteral("Street"), {integer("StreetId"), text("Name")});
const SoapType kCountry = SoapType::record(QStringLiteral("Country"), {integer("CountryId"), text("Name"), text("Abbreviation")});
const SoapType kCounty =
    SoapType::record(QStringLiteral("County"), {integer("CountyId"), text("Name"), text("Abbreviation"), integer("CountryId")});
const SoapType kLocality = SoapType::record(
    QStringLiteral("Locality"), {integer("LocalityId"), text("Name"), integer("ParentId"), text("ParentName"), integer("ExtraKm"),
                                 boolean("InNetwork"), integer("CountyId"), integer("CountryId"), text("PostalCode"), text("MaxHour")});
const SoapType kPriceTable = SoapType::record(QStringLiteral("PriceTable"), {integer("PriceTableId"), text("Name")});
// Events carry a date, a description and a locality name, and Package nests them through
// kArrayOfEvent.
const SoapType kEvent = SoapType::record(QStringLiteral("Event"), {dateTime("Date"), text("Description"), text("LocalityName")});
const SoapType kArrayOfEvent = arrayOf("ArrayOfEvent", "Event", kEvent);
// Code is an integer here, while ParcelCode's Code is text. Events nests the event list and may be
// absent.
const SoapType kPackage = SoapType::record(QStringLiteral("Package"), {integer("Code"), text("Type"), decimal("MeasuredWeight"),
                                                                       decimal("VolumetricWeight"), of("Events", kArrayOfEvent, Optional)});
// All five dates and PickupLocationId are Nillable; OrderId and the four counts are Always.
const SoapType kAwbOrder = SoapType::record(
    QStringLiteral("AwbOrder"),
    {integer("OrderId"), dateTime("DateCreated", Nillable), dateTime("DateValidated", Nillable), dateTime("DateProcessed", Nillable),
     text("OrderStatus"), integer("PickupLocationId", Nillable), text("PickupLocationName"), dateTime("PickupStartDate", Nillable),
     dateTime("PickupEndDate", Nillable), integer("AwbCount"), integer("ParcelCount"), integer("EnvelopeCount"),
     integer("TotalWeight")});
// The array types for list results, each defined after its item type for the ordering rule above.
const SoapType kArrayOfLocation = arrayOf("ArrayOfLocation", "Location", kLocation);
const SoapType kArrayOfStreet = arrayOf("ArrayOfStreet", "Street", kStreet);
const SoapType kArrayOfCountry = arrayOf("ArrayOfCountry", "Country", kCountry);
const SoapType kArrayOfLocality = arrayOf("ArrayOfLocality", "Locality", kLocality);
const SoapType kArrayOfCounty = arrayOf("ArrayOfCounty", "County", kCounty);
const SoapType kArrayOfPriceTable = arrayOf("ArrayOfPriceTable", "PriceTable", kPriceTable);
const SoapType kArrayOfAwb = arrayOf("ArrayOfAwb", "Awb", kAwb);
const SoapType kArrayOfAwbOrder = arrayOf("ArrayOfAwbOrder", "AwbOrder", kAwbOrder);
const SoapType kArrayOfPackage = arrayOf("ArrayOfPackage", "Package", kPackage);
// An array whose items are ArrayOfPackage arrays; GetAwbTrace returns it.
const SoapType kArrayOfArrayOfPackage = arrayOf("ArrayOfArrayOfPackage", "ArrayOfPackage", kArrayOfPackage);
// The items are named string and have kind Text with no item type.
const SoapType kArrayOfString = SoapType::arrayOf(QStringLiteral("ArrayOfString"), QStringLiteral("string"), K::Text);

// The lookup list behind remotableType and remotableTypeNames. It holds 25 entries, every record
// and array above, in this order and not in definition order. A type defined above but left out of
// this list cannot be found by name, and the part records below are never in it.
const QList<const SoapType*> kTypes{&kLocation,        &kShippingCost,      &kParcelCode,       &kAwb,
                                    &kStreet,          &kCountry,           &kCounty,           &kLocality,
                                    &kPriceTable,      &kEvent,             &kPackage,          &kAwbOrder,
                                    &kArrayOfLocation, &kArrayOfStreet,     &kArrayOfCountry,   &kArrayOfLocality,
                                    &kArrayOfCounty,   &kArrayOfPriceTable, &kArrayOfAwb,       &kArrayOfAwbOrder,
                                    &kArrayOfEvent,    &kArrayOfPackage,    &kArrayOfArrayOfPackage, &kArrayOfParcelCode,
                                    &kArrayOfString};

// ---- the operations' parts, each after Token ----
SoapType parts(const char* op, QList<SoapMember> after, bool token = true) {
    // Token is prepended, so it is always the first part; LoginUser alone passes false.
    if (token) after.prepend(text("Token", Always));
    return SoapType::record(QString::fromLatin1(op), std::move(after));
}
const SoapType kLoginUser = parts("LoginUser", {text("Username", Always), text("Password", Always)}, false);
// A record holding only Token, shared by CheckToken, GetCountries, GetPickupLocations,
// GetPriceTables and GetCurrentOrders.
const SoapType kTokenOnly = parts("Token", {});
// The text members here override text()'s Optional default with Always, and the ids are Nillable;
// the wrappers fill the ids through nillable().
const SoapType kGetCounties = parts("GetCounties", {integer("CountryId", Nillable), text("CountryName", Always)});
const SoapType kGetLocalities = parts("GetLocalities", {integer("CountyId", Nillable), text("CountyName", Always),
                                                        integer("CountryId", Nillable), text("CountryName", Always)});
// Both names are Always, and this operation takes no ids.
const SoapType kGetLocalityDetails = parts("GetLocalityDetails", {text("CountyName", Always), text("LocalityName", Always)});
const SoapType kGetStreets = parts("GetStreets", {integer("LocalityId", Nillable)});
// The same money and count members as Awb, but the locations are flattened into an id plus county
// and locality names for each end.
const SoapType kCalculateShipping = parts(
    "CalculateShipping",
    {integer("FromLocalityId", Nillable), text("FromCountyName", Always), text("FromLocalityName", Always), integer("ToLocalityId", Nillable),
     text("ToCountyName", Always), text("ToLocalityName", Always), integer("Parcels"), integer("Envelopes"), integer("TotalWeight"),
     decimal("DeclaredValue"), decimal("CashRepayment"), decimal("BankRepayment"), text("OtherRepayment", Always), boolean("OpenPackage"),
     integer("PriceTableId", Nillable)});
// NewAwb and NewAwbPickup each nest a whole Awb record as one part. NewAwbPickup adds the two
// pickup bounds as Always date-times.
const SoapType kNewAwb = parts("NewAwb", {of("Awb", kAwb)});
const SoapType kNewAwbPickup = parts("NewAwbPickup", {of("Awb", kAwb), dateTime("PickupStartDate"), dateTime("PickupEndDate")});
// Shared by DeleteAwb, PrintLabels and GetAwbTrace: Token, then an ArrayOfString of bar codes.
const SoapType kBarCodes = parts("BarCodes", {of("BarCodes", kArrayOfString)});
// LocationId may be nil, but both pickup bounds are Always.
const SoapType kSendOrder =
    parts("SendOrder", {integer("LocationId", Nillable), dateTime("PickupStartDate"), dateTime("PickupEndDate")});
// Shared by PrintSummary and GetAwbsByOrderId.
const SoapType kOrderId = parts("OrderId", {integer("OrderId")});
const SoapType kLocationId = parts("LocationId", {integer("LocationId", Nillable)});
// The page size and page number are Always, while LocationId may be nil.
const SoapType kGetOrderHistory =
    parts("GetOrderHistory", {integer("ItemsPerPage"), integer("PageNumber"), integer("LocationId", Nillable)});
const SoapType kGetAwbByBarcode = parts("GetAwbByBarcode", {text("BarCode", Always)});

// The result member has an empty name and the given kind, plus the item or record type where there
// is one. Presence defaults to Optional, and only results that must be present pass Always.
SoapOperation op(const char* name, const SoapType& parts, SoapKind kind, const SoapType* type = nullptr,
                 SoapPresence presence = Optional) {
    return {QString::fromLatin1(name), &parts, {{}, kind, presence, type}};
}

// 22 operations. The results marked Always belong to CheckToken, GetLocalityDetails,
// CalculateShipping, DeleteAwb, SendOrder and GetAwbByBarcode. PrintLabels and PrintSummary return
// Base64, which the wrappers read as bytes.
const QList<SoapOperation> kOperations{
    op("LoginUser", kLoginUser, K::Text),
    op("CheckToken", kTokenOnly, K::Boolean, nullptr, Always),
    op("GetCountries", kTokenOnly, K::Array, &kArrayOfCountry),
    op("GetCounties", kGetCounties, K::Array, &kArrayOfCounty),
    op("GetLocalities", kGetLocalities, K::Array, &kArrayOfLocality),
    op("GetLocalityDetails", kGetLocalityDetails, K::Record, &kLocality, Always),
    op("GetStreets", kGetStreets, K::Array, &kArrayOfStreet),
    op("GetPickupLocations", kTokenOnly, K::Array, &kArrayOfLocation),
    op("CalculateShipping", kCalculateShipping, K::Record, &kShippingCost, Always),
    op("GetPriceTables", kTokenOnly, K::Array, &kArrayOfPriceTable),
    op("NewAwb", kNewAwb, K::Text),
    op("NewAwbPickup", kNewAwbPickup, K::Text),
    op("DeleteAwb", kBarCodes, K::Boolean, nullptr, Always),
    op("SendOrder", kSendOrder, K::Integer, nullptr, Always),
    op("PrintLabels", kBarCodes, K::Base64),
    op("PrintSummary", kOrderId, K::Base64),
    op("GetCurrentOrder", kLocationId, K::Array, &kArrayOfAwb),
    op("GetCurrentOrders", kTokenOnly, K::Array, &kArrayOfAwbOrder),
    op("GetOrderHistory", kGetOrderHistory, K::Array, &kArrayOfAwbOrder),
    op("GetAwbsByOrderId", kOrderId, K::Array, &kArrayOfAwb),
    op("GetAwbByBarcode", kGetAwbByBarcode, K::Record, &kAwb, Always),
    op("GetAwbTrace", kBarCodes, K::Array, &kArrayOfArrayOfPackage),
};

// Starts each operation's part record with Token. The wrappers then set the other members in the
// order the part record declares them.
SoapValue token(const QString& t) { return SoapValue::record().set(QStringLiteral("Token"), SoapValue::text(t)); }
// nullopt becomes a default SoapValue, the unset value, for Nillable ids. 0 is sent as the integer
// 0, not as nil.
SoapValue nillable(std::optional<int> v) { return v ? SoapValue::integer(*v) : SoapValue(); }
// An empty list gives an empty array, not an unset value.
SoapValue strings(const QStringList& list) {
    SoapValue a = SoapValue::array();
    for (const QString& s : list) a.append(SoapValue::text(s));
    return a;
}

} // namespace

// A linear scan of kTypes by XML name. It returns nullptr for any name not in the list, including
// the operations' part records.
const SoapType* remotableType(const QString& name) {
    for (const SoapType* t : kTypes)
        if (t->name == name) return t;
    return nullptr;
}

// The names come in kTypes order.
QStringList remotableTypeNames() {
    QStringList names;
    for (const SoapType* t : kTypes) names << t->name;
    return names;
}

// The table itself, in declaration order with LoginUser first.
const QList<SoapOperation>& operations() { return kOperations; }

// An unknown name is a programming error: it throws std::logic_error before any request is built
// or sent.
const SoapOperation& operation(const QString& name) {
    for (const SoapOperation& o : kOperations)
        if (o.name == name) return o;
    throw std::logic_error(("no UrgentCurier operation " + name).toStdString());
}

// Parts are namespace-qualified, and the action prefix is the namespace followed by '/'. The
// timeouts are copied into the client through its timeouts() reference.
IntegrationServiceSoap::IntegrationServiceSoap(const QUrl& address, const HttpTimeouts& timeouts) : m_client(kNamespace) {
    m_client.setVersion(SoapClient::Version::Soap12);
    m_client.setQualifiedParts(true);
    m_client.setActionPrefix(kNamespace + QLatin1Char('/'));
    m_client.setAddress(address);
    m_client.timeouts() = timeouts;
}

// Every typed method below goes through here, so an operation name missing from kOperations throws
// before callSoap runs.
SoapValue IntegrationServiceSoap::call(const QString& name, const SoapValue& parts) const {
    return callSoap(m_client, operation(name), parts);
}

// The only call without a Token part; its Text result is read with toText.
QString IntegrationServiceSoap::LoginUser(const QString& Username, const QString& Password) const {
    return call(QStringLiteral("LoginUser"), SoapValue::record()
                                                 .set(QStringLiteral("Username"), SoapValue::text(Username))
                                                 .set(QStringLiteral("Password"), SoapValue::text(Password)))
        .toText();
}

// CheckToken's result is declared Always and read with toBool.
bool IntegrationServiceSoap::CheckToken(const QString& Token) const { return call(QStringLiteral("CheckToken"), token(Token)).toBool(); }

// The Array result is returned as it was read, for the caller to walk as an ArrayOfCountry. The
// other Array wrappers below do the same.
SoapValue IntegrationServiceSoap::GetCountries(const QString& Token) const { return call(QStringLiteral("GetCountries"), token(Token)); }

// A nullopt CountryId goes out unset through nillable(), and CountryName is always sent as text,
// even when it is empty.
SoapValue IntegrationServiceSoap::GetCounties(const QString& Token, std::optional<int> CountryId, const QString& CountryName) const {
    return call(QStringLiteral("GetCounties"), token(Token)
                                                   .set(QStringLiteral("CountryId"), nillable(CountryId))
                                                   .set(QStringLiteral("CountryName"), SoapValue::text(CountryName)));
}

SoapValue IntegrationServiceSoap::GetLocalities(const QString& Token, std::optional<int> CountyId, const QString& CountyName,
                                                std::optional<int> CountryId, const QString& CountryName) const {
    return call(QStringLiteral("GetLocalities"), token(Token)
                                                     .set(QStringLiteral("CountyId"), nillable(CountyId))
                                                     .set(QStringLiteral("CountyName"), SoapValue::text(CountyName))
                                                     .set(QStringLiteral("CountryId"), nillable(CountryId))
                                                     .set(QStringLiteral("CountryName"), SoapValue::text(CountryName)));
}

// The Record result is a Locality, declared Always.
SoapValue IntegrationServiceSoap::GetLocalityDetails(const QString& Token, const QString& CountyName, const QString& LocalityName) const {
    return call(QStringLiteral("GetLocalityDetails"), token(Token)
                                                          .set(QStringLiteral("CountyName"), SoapValue::text(CountyName))
                                                          .set(QStringLiteral("LocalityName"), SoapValue::text(LocalityName)));
}

SoapValue IntegrationServiceSoap::GetStreets(const QString& Token, std::optional<int> LocalityId) const {
    return call(QStringLiteral("GetStreets"), token(Token).set(QStringLiteral("LocalityId"), nillable(LocalityId)));
}

SoapValue IntegrationServiceSoap::GetPickupLocations(const QString& Token) const {
    return call(QStringLiteral("GetPickupLocations"), token(Token));
}

// The shipment's fields are copied after Token in the shipment's own order. shipment must
// therefore hold the members kCalculateShipping declares after Token, FromLocalityId through
// PriceTableId, in that order, to match the wrappers' pattern.
SoapValue IntegrationServiceSoap::CalculateShipping(const QString& Token, const SoapValue& shipment) const {
    SoapValue p = token(Token);
    for (const SoapField& f : shipment.fields()) p.set(f.name, f.value);
    return call(QStringLiteral("CalculateShipping"), p);
}

SoapValue IntegrationServiceSoap::GetPriceTables(const QString& Token) const { return call(QStringLiteral("GetPriceTables"), token(Token)); }

QString IntegrationServiceSoap::NewAwb(const QString& Token, const SoapValue& Awb) const {
    // Awb must already be a built Awb record value; the Text result is read with toText.
    return call(QStringLiteral("NewAwb"), token(Token).set(QStringLiteral("Awb"), Awb)).toText();
}

QString IntegrationServiceSoap::NewAwbPickup(const QString& Token, const SoapValue& Awb, const QDateTime& PickupStartDate,
                                             const QDateTime& PickupEndDate) const {
    return call(QStringLiteral("NewAwbPickup"), token(Token)
                                                    .set(QStringLiteral("Awb"), Awb)
                                                    .set(QStringLiteral("PickupStartDate"), SoapValue::dateTime(PickupStartDate))
                                                    .set(QStringLiteral("PickupEndDate"), SoapValue::dateTime(PickupEndDate)))
        .toText();
}

bool IntegrationServiceSoap::DeleteAwb(const QString& Token, const QStringList& BarCodes) const {
    const SoapValue r = call(QStringLiteral("DeleteAwb"), token(Token).set(QStringLiteral("BarCodes"), strings(BarCodes)));
    // An absent result becomes a NetError instead of being read as false, so a false return always
    // means the service itself answered false.
    if (!r.isSet()) throw NetError(QStringLiteral("UrgentCurier nu a spus daca a sters AWB-ul (DeleteAwbResult lipseste)."));
    return r.toBool();
}

int IntegrationServiceSoap::SendOrder(const QString& Token, std::optional<int> LocationId, const QDateTime& PickupStartDate,
                                      const QDateTime& PickupEndDate) const {
    // The Integer result is narrowed to int with a cast.
    return int(call(QStringLiteral("SendOrder"), token(Token)
                                                     .set(QStringLiteral("LocationId"), nillable(LocationId))
                                                     .set(QStringLiteral("PickupStartDate"), SoapValue::dateTime(PickupStartDate))
                                                     .set(QStringLiteral("PickupEndDate"), SoapValue::dateTime(PickupEndDate)))
                   .toInteger());
}

QByteArray IntegrationServiceSoap::PrintLabels(const QString& Token, const QStringList& BarCodes) const {
    // The Base64 result comes back through toBytes. An empty BarCodes list still sends an empty
    // array.
    return call(QStringLiteral("PrintLabels"), token(Token).set(QStringLiteral("BarCodes"), strings(BarCodes))).toBytes();
}

QByteArray IntegrationServiceSoap::PrintSummary(const QString& Token, int OrderId) const {
    return call(QStringLiteral("PrintSummary"), token(Token).set(QStringLiteral("OrderId"), SoapValue::integer(OrderId))).toBytes();
}

// Returns an ArrayOfAwb; a nullopt LocationId is sent unset.
SoapValue IntegrationServiceSoap::GetCurrentOrder(const QString& Token, std::optional<int> LocationId) const {
    return call(QStringLiteral("GetCurrentOrder"), token(Token).set(QStringLiteral("LocationId"), nillable(LocationId)));
}

SoapValue IntegrationServiceSoap::GetCurrentOrders(const QString& Token) const {
    return call(QStringLiteral("GetCurrentOrders"), token(Token));
}

SoapValue IntegrationServiceSoap::GetOrderHistory(const QString& Token, int ItemsPerPage, int PageNumber,
                                                  std::optional<int> LocationId) const {
    // The members are set in the part record's order: ItemsPerPage, PageNumber, then the nillable
    // LocationId.
    return call(QStringLiteral("GetOrderHistory"), token(Token)
                                                       .set(QStringLiteral("ItemsPerPage"), SoapValue::integer(ItemsPerPage))
                                                       .set(QStringLiteral("PageNumber"), SoapValue::integer(PageNumber))
                                                       .set(QStringLiteral("LocationId"), nillable(LocationId)));
}

SoapValue IntegrationServiceSoap::GetAwbsByOrderId(const QString& Token, int OrderId) const {
    return call(QStringLiteral("GetAwbsByOrderId"), token(Token).set(QStringLiteral("OrderId"), SoapValue::integer(OrderId)));
}

// The Record result is an Awb, declared Always.
SoapValue IntegrationServiceSoap::GetAwbByBarcode(const QString& Token, const QString& BarCode) const {
    return call(QStringLiteral("GetAwbByBarcode"), token(Token).set(QStringLiteral("BarCode"), SoapValue::text(BarCode)));
}

// The result is an ArrayOfArrayOfPackage, an array of package arrays.
SoapValue IntegrationServiceSoap::GetAwbTrace(const QString& Token, const QStringList& BarCodes) const {
    return call(QStringLiteral("GetAwbTrace"), token(Token).set(QStringLiteral("BarCodes"), strings(BarCodes)));
}

} // namespace fl::couriers::urgentcurier

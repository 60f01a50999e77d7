/*
 * Describes the Memex SOAP service to a generic SOAP client and wraps two of its operations. A
 * static Types object builds the record, enumeration and array types once, each after the types it
 * points at. A static Operations object then gives each operation a parts record (the token plus
 * the argument) and a result member that points at a response type. The free functions type,
 * types, operations and operation look these up. ServiceObjectSoap sets up a SoapClient;
 * CreateShipment and GetLabel pack a token and a request into parts, call the named operation
 * through callSoap and copy the result into plain structs.
 */
#include "ServiceObjectSoap.h"

#include <deque>
#include <stdexcept>

namespace fl::couriers::memex {

namespace {

using K = SoapKind;
using P = SoapPresence;

// The simple kinds carry no type pointer. Only `of` links a member to another SoapType.
SoapMember text(const char* name, P p = P::Optional) { return {QString::fromLatin1(name), K::Text, p, nullptr}; }
SoapMember integer(const char* name, P p = P::Optional) { return {QString::fromLatin1(name), K::Integer, p, nullptr}; }
SoapMember decimal(const char* name, P p = P::Optional) { return {QString::fromLatin1(name), K::Decimal, p, nullptr}; }
SoapMember boolean(const char* name, P p = P::Optional) { return {QString::fromLatin1(name), K::Boolean, p, nullptr}; }
SoapMember dateTime(const char* name, P p = P::Optional) { return {QString::fromLatin1(name), K::DateTime, p, nullptr}; }
SoapMember bytes(const char* name, P p = P::Optional) { return {QString::fromLatin1(name), K::Base64, p, nullptr}; }
// The kind is copied from the referenced type and its address is kept, so `t` must outlive the
// member. Every call here passes a member of the static Types, which lasts for the whole run.
SoapMember of(const char* name, const SoapType& t, P p = P::Optional) { return {QString::fromLatin1(name), t.kind, p, &t}; }
// Expands a list of names into Text members that share one presence. For example,
// texts({"UserName", "Password"}) gives the two optional text members that AuthToken uses.
QList<SoapMember> texts(std::initializer_list<const char*> names, P p = P::Optional) {
    QList<SoapMember> out;
    for (const char* n : names) out << text(n, p);
    return out;
}

// Every type of the service, each made once after the types it refers to.
struct Types {
    // enumerations
    const SoapType ParcelType = SoapType::enumeration("ParcelType", {"Envelope", "Package", "EXPM", "EXPD", "Palette"});
    const SoapType LabelImageFormat = SoapType::enumeration("LabelImageFormat", {"PDF", "ZPL", "GIF", "EPL", "PDFA4"});
    const SoapType CurrencyCode = SoapType::enumeration("CurrencyCode", {"PLN", "EUR", "USD"});
    const SoapType PurposeOfShipmentType = SoapType::enumeration(
        "PurposeOfShipmentType", {"GIFT", "NOT_SOLD", "PERSONAL_EFFECTS", "REPAIR_AND_RETURN", "SAMPLE", "SOLD"});
    const SoapType PointType = SoapType::enumeration("PointType", {"Unknown", "MOB", "PSD", "PSP", "PPP", "PSF"});
    const SoapType ReportFormat = SoapType::enumeration("ReportFormat", {"CSV"});

    // the used operations' records
    const SoapType AuthToken = SoapType::record("AuthToken", texts({"UserName", "Password"}));
    const SoapType Location = SoapType::record(
        "Location",
        texts({"PointId", "Name", "Address", "City", "PostCode", "CountryCode", "Person", "Contact", "Email"}) +
            QList<SoapMember>{boolean("IsPrivatePerson")});
    // Type is the only member of Parcel that must always be written; the weight, the three
    // dimensions and IsNST are optional.
    const SoapType Parcel = SoapType::record(
        "Parcel", {of("Type", ParcelType, P::Always), decimal("Weight"), decimal("D"), decimal("W"), decimal("S"), boolean("IsNST")});
    // Items are Record elements named Parcel, typed by the member above. The address is valid
    // because members are initialized in declaration order and Parcel comes first. Moving this
    // line above Parcel would hand over a pointer to an unbuilt object.
    const SoapType ArrayOfParcel = SoapType::arrayOf("ArrayOfParcel", "Parcel", K::Record, &Parcel);
    const SoapType COD = SoapType::record("COD", {decimal("Amount"), decimal("RetAccountNo")});
    // CurrencyCode and PurposeOfShipment are Nillable rather than Optional, unlike the other NoEu
    // members.
    const SoapType NoEu = SoapType::record("NoEu", {decimal("CustomsValue"), of("CurrencyCode", CurrencyCode, P::Nillable),
                                                    text("CountryCode"), of("PurposeOfShipment", PurposeOfShipmentType, P::Nillable),
                                                    integer("ItemsCount")});
    const SoapType USorCA = SoapType::record("USorCA", {text("StateCode")});
    const SoapType AdditionalService = SoapType::record("AdditionalService", {text("Code")});
    const SoapType ArrayOfAdditionalService =
        SoapType::arrayOf("ArrayOfAdditionalService", "AdditionalService", K::Record, &AdditionalService);
    // Only ServiceId and LabelFormat are Always. Both locations, the parcels, COD and the other
    // members may be left out at this level.
    const SoapType ShipmentRequest = SoapType::record(
        "ShipmentRequest",
        QList<SoapMember>{integer("ServiceId", P::Always), of("ShipFrom", Location), of("ShipTo", Location),
                          of("Parcels", ArrayOfParcel), of("COD", COD), decimal("InsuranceAmount"), of("NoEu", NoEu),
                          of("USorCA", USorCA), of("AdditionalServices", ArrayOfAdditionalService),
                          of("LabelFormat", LabelImageFormat, P::Always)} +
            texts({"LoyaltyCardNo", "RebateCoupon", "ContentDescription", "MPK", "ReferenceNumber"}));
    // Response holds the code and the description. Result records built with &Response as their
    // last argument are the ones that codeOf and the wrapper methods read responseCode and
    // responseDescription from.
    const SoapType Response = SoapType::record("Response", {integer("responseCode"), text("responseDescription")});
    const SoapType Label = SoapType::record(
        "Label", {text("ParcelID"), of("MimeFormat", LabelImageFormat, P::Always), bytes("MimeData")});
    const SoapType ArrayOfLabel = SoapType::arrayOf("ArrayOfLabel", "Label", K::Record, &Label);
    const SoapType CreateShipmentResponse =
        SoapType::record("CreateShipmentResponse", {text("PackageNo"), of("ParcelData", ArrayOfLabel)}, &Response);
    // No element type pointer is given: the items are plain text elements named string.
    // GetLabelRequest and CallPickupRequest use this type for their package numbers.
    const SoapType ArrayOfString = SoapType::arrayOf("ArrayOfString", "string", K::Text);
    // LabelFormat is Nillable here, while ShipmentRequest marks its own LabelFormat as Always.
    const SoapType GetLabelRequest = SoapType::record(
        "GetLabelRequest", {of("PackageNo", ArrayOfString), of("LabelFormat", LabelImageFormat, P::Nillable)});
    const SoapType GetLabelResponse = SoapType::record("GetLabelResponse", {of("LabelData", ArrayOfLabel)}, &Response);

    // the other operations' records
    const SoapType OrderStatus = SoapType::record(
        "OrderStatus", texts({"PackageNo", "Code", "Description", "DescriptionEN"}) +
                           QList<SoapMember>{dateTime("EventTimestamp", P::Nillable), text("EventParam")});
    const SoapType ArrayOfOrderStatus = SoapType::arrayOf("ArrayOfOrderStatus", "OrderStatus", K::Record, &OrderStatus);
    const SoapType Carrier = SoapType::record("Carrier", texts({"CarrierName", "CarrierNumber"}));
    const SoapType GetTrackingResponse = SoapType::record(
        "GetTrackingResponse",
        {of("Status", ArrayOfOrderStatus), dateTime("DatePicked", P::Nillable), dateTime("DateDelivered", P::Nillable),
         of("CurrentStatus", OrderStatus), text("Recipient"), of("Carrier", Carrier)},
        &Response);
    const SoapType GetAvailableServicesRequest = SoapType::record(
        "GetAvailableServicesRequest",
        {dateTime("ReadyDate"), of("ShipFrom", Location), of("ShipTo", Location), of("Parcels", ArrayOfParcel), of("COD", COD),
         decimal("InsuranceAmount"), of("AdditionalServices", ArrayOfAdditionalService)});
    const SoapType Service = SoapType::record("Service", {integer("ID"), text("Name"), decimal("Price")});
    const SoapType ArrayOfService = SoapType::arrayOf("ArrayOfService", "Service", K::Record, &Service);
    const SoapType GetAvailableServicesResponse =
        SoapType::record("GetAvailableServicesResponse", {of("AvailableServices", ArrayOfService)}, &Response);
    const SoapType CallPickupRequest = SoapType::record(
        "CallPickupRequest", {of("PickupLocation", Location), dateTime("ReadyDate"), dateTime("MaxPickupDate"),
                              of("PackageNo", ArrayOfString), of("Parcels", ArrayOfParcel), decimal("TotalWeight"),
                              integer("TotalQuantity")});
    const SoapType CallPickupResponse = SoapType::record("CallPickupResponse", {text("PickupNo")}, &Response);
    const SoapType GetManifestRequest = SoapType::record("GetManifestRequest", {text("PackageNo")});
    const SoapType GetManifestResponse =
        SoapType::record("GetManifestResponse", {text("MimeFormat"), bytes("MimeData")}, &Response);
    const SoapType CancelShipmentRequest = SoapType::record("CancelShipmentRequest", {text("PackageNo")});
    // No members of its own; all it carries is what Response gives.
    const SoapType CancelShipmentResponse = SoapType::record("CancelShipmentResponse", {}, &Response);
    const SoapType GetAvailablePickupsRequest = SoapType::record(
        "GetAvailablePickupsRequest", {of("PickupLocation", Location), text("PackageNo"), of("Parcels", ArrayOfParcel)});
    const SoapType AvailablePickupDay = SoapType::record(
        "AvailablePickupDay", {dateTime("Date", P::Always), dateTime("MinReadyDate", P::Always),
                               dateTime("MaxPickupDate", P::Always), integer("MinimumInterval", P::Always)});
    const SoapType ArrayOfAvailablePickupDay =
        SoapType::arrayOf("ArrayOfAvailablePickupDay", "AvailablePickupDay", K::Record, &AvailablePickupDay);
    const SoapType GetAvailablePickupsResponse =
        SoapType::record("GetAvailablePickupsResponse", {of("AvailablePickupDays", ArrayOfAvailablePickupDay)}, &Response);
    const SoapType GetReturnLabelRequest = SoapType::record(
        "GetReturnLabelRequest",
        {text("PackageNo"), boolean("ConsolidateLabels", P::Always), of("Format", LabelImageFormat, P::Always)});
    const SoapType GetReturnLabelResponse = SoapType::record("GetReturnLabelResponse", {of("LabelData", ArrayOfLabel)}, &Response);
    const SoapType GetCodReportRequest = SoapType::record(
        "GetCodReportRequest",
        {of("Format", ReportFormat, P::Always), dateTime("StartDate", P::Always), dateTime("EndDate", P::Always)});
    const SoapType GetCodReportResponse = SoapType::record(
        "GetCodReportResponse", {of("MimeFormat", ReportFormat, P::Always), bytes("MimeData")}, &Response);
    // Id, the coordinates, PointType and the flags are Always. The address parts and the opening
    // hours for each day are optional texts.
    const SoapType Point = SoapType::record(
        "Point",
        QList<SoapMember>{integer("Id", P::Always)} +
            texts({"ExternalId", "PostalCode", "AddressLine", "Name", "Province", "District", "City"}) +
            QList<SoapMember>{decimal("Longitude", P::Always), decimal("Latitude", P::Always), of("PointType", PointType, P::Always)} +
            texts({"OpenHoursMoStart", "OpenHoursMoEnd", "OpenHoursTuStart", "OpenHoursTuEnd", "OpenHoursWeStart",
                   "OpenHoursWeEnd", "OpenHoursThStart", "OpenHoursThEnd", "OpenHoursFrStart", "OpenHoursFrEnd",
                   "OpenHoursSaStart", "OpenHoursSaEnd", "OpenHoursSuStart", "OpenHoursSuEnd"}) +
            QList<SoapMember>{boolean("IsDeleted", P::Always), text("DestinationCode"), boolean("PSD", P::Always),
                              boolean("Available", P::Always), boolean("CashOnDelivery", P::Always), text("Location"),
                              boolean("Overloaded", P::Always)});
    const SoapType ArrayOfPoint = SoapType::arrayOf("ArrayOfPoint", "Point", K::Record, &Point);
    const SoapType GetPointsListResponse = SoapType::record(
        "GetPointsListResponse", {of("Points", ArrayOfPoint), dateTime("LastSynchronization", P::Always)}, &Response);

    // The types are listed by address, in declaration order. type() searches only this list, so a
    // type left out here can't be found by name, though other types could still point at it.
    QList<const SoapType*> all() const {
        return {&ParcelType, &LabelImageFormat, &CurrencyCode, &PurposeOfShipmentType, &PointType, &ReportFormat, &AuthToken,
                &Location, &Parcel, &ArrayOfParcel, &COD, &NoEu, &USorCA, &AdditionalService, &ArrayOfAdditionalService,
                &ShipmentRequest, &Response, &Label, &ArrayOfLabel, &CreateShipmentResponse, &ArrayOfString,
                &GetLabelRequest, &GetLabelResponse, &OrderStatus, &ArrayOfOrderStatus, &Carrier, &GetTrackingResponse,
                &GetAvailableServicesRequest, &Service, &ArrayOfService, &GetAvailableServicesResponse, &CallPickupRequest,
                &CallPickupResponse, &GetManifestRequest, &GetManifestResponse, &CancelShipmentRequest,
                &CancelShipmentResponse, &GetAvailablePickupsRequest, &AvailablePickupDay, &ArrayOfAvailablePickupDay,
                &GetAvailablePickupsResponse, &GetReturnLabelRequest, &GetReturnLabelResponse, &GetCodReportRequest,
                &GetCodReportResponse, &Point, &ArrayOfPoint, &GetPointsListResponse};
    }
};

// A function-local static: it is built on the first call and kept until exit. The pointers stored
// by of() and arrayOf, and those returned by type() and types(), stay valid because of this.
const Types& T() {
    static const Types t;
    return t;
}

// An operation's parts: the token, then its argument (none for GetPointsList); its result an
// optional element named after it with "Result" appended.
struct Operations {
    // Keeps each parts record beside the operation that points at it.
    struct Entry {
        SoapType parts;
        SoapOperation operation;
    };
    // emplace_back on a deque never moves the existing elements. A vector or QList could
    // reallocate and leave the earlier operation.parts pointers dangling.
    std::deque<Entry> entries;  // stable addresses: each operation points at its parts
    // Holds copies of each operation. The copies still point at the parts records in entries, so
    // the two members must live together.
    QList<SoapOperation> list;

    Operations() {
        const Types& t = T();
        // Builds the parts record with the token first and then the optional argument. Each record
        // is named after its operation plus "Parts", for example "CreateShipmentParts".
        const auto add = [&](const char* name, std::optional<SoapMember> argument, const SoapType& result) {
            // The token is always written and is typed by AuthToken from the static Types.
            QList<SoapMember> members{{QStringLiteral("token"), K::Record, P::Always, &t.AuthToken}};
            if (argument) members << *argument;
            Entry& e = entries.emplace_back(
                Entry{SoapType::record(QString::fromLatin1(name) + QStringLiteral("Parts"), members), {}});
            e.operation.name = QString::fromLatin1(name);
            e.operation.parts = &e.parts;
            // The result member has an empty name and Optional presence. It points at the response
            // type held in Types, not at anything in entries.
            e.operation.result = {QString(), K::Record, P::Optional, &result};
            // The operation is copied only after parts is set, so the copy in list carries the
            // pointer.
            list << e.operation;
        };
        // An argument is always written, and its kind is taken from its type.
        const auto arg = [](const char* name, const SoapType& type) {
            return std::optional<SoapMember>(SoapMember{QString::fromLatin1(name), type.kind, P::Always, &type});
        };
        // GetTracking's argument is a bare Text packageNo with no type pointer. It is built
        // directly because arg only handles typed arguments.
        add("GetTracking", SoapMember{QStringLiteral("packageNo"), K::Text, P::Always, nullptr}, t.GetTrackingResponse);
        add("CreateShipment", arg("shipmentRequest", t.ShipmentRequest), t.CreateShipmentResponse);
        add("GetLabel", arg("getLabelRequest", t.GetLabelRequest), t.GetLabelResponse);
        add("GetAvailableServices", arg("getAvailableServicesRequest", t.GetAvailableServicesRequest),
            t.GetAvailableServicesResponse);
        add("CallPickup", arg("callPickupRequest", t.CallPickupRequest), t.CallPickupResponse);
        add("GetManifest", arg("getManifestRequest", t.GetManifestRequest), t.GetManifestResponse);
        add("CancelShipment", arg("cancelShipmentRequest", t.CancelShipmentRequest), t.CancelShipmentResponse);
        add("GetAvailablePickups", arg("getAvailablePickupsRequest", t.GetAvailablePickupsRequest),
            t.GetAvailablePickupsResponse);
        add("GetReturnLabel", arg("getReturnLabelRequest", t.GetReturnLabelRequest), t.GetReturnLabelResponse);
        add("GetCodReport", arg("getCodReportRequest", t.GetCodReportRequest), t.GetCodReportResponse);
        // With std::nullopt the parts record holds only the token.
        add("GetPointsList", std::nullopt, t.GetPointsListResponse);
    }
};

// Building Operations calls T(), so Types is always complete before any operation refers to it.
const Operations& O() {
    // made once, at the first call, and kept for the whole run
    static const Operations o;
    return o;
}

// A result without responseCode reads as 0. For example, an empty CreateShipmentResponse gives
// responseCode 0, the value that successCodes lists by default.
int codeOf(const SoapValue& result) {
    const SoapValue& c = result.get(QStringLiteral("responseCode"));
    return c.isSet() ? int(c.toInteger()) : 0;
}

// Gives one Label per array item, in the order of the items. Each Label takes its ParcelID,
// MimeFormat and MimeData from the item.
QList<Label> labelsOf(const SoapValue& array) {
    QList<Label> out;
    for (const SoapValue& item : array.items())
        out << Label{item.get(QStringLiteral("ParcelID")).toText(), item.get(QStringLiteral("MimeFormat")).toText(),
                     item.get(QStringLiteral("MimeData")).toBytes()};
    return out;
}

// The member names must match the operation's parts record: "token", and the argument name given
// to arg, such as "shipmentRequest" or "getLabelRequest".
SoapValue parts(const SoapValue& token, const char* argument, const SoapValue& value) {
    SoapValue p = SoapValue::record();
    p.set(QStringLiteral("token"), token);
    p.set(QString::fromLatin1(argument), value);
    return p;
}

} // namespace

// Matches the name exactly (QString equality) by a linear scan of Types::all. An unknown name
// gives nullptr.
const SoapType* type(const QString& name) {
    for (const SoapType* t : T().all())
        if (t->name == name) return t;
    return nullptr;
}

QList<const SoapType*> types() { return T().all(); }

const QList<SoapOperation>& operations() { return O().list; }

// An unknown name throws std::invalid_argument carrying that name, so a misspelled name in call
// fails before any request is built or sent.
const SoapOperation& operation(const QString& name) {
    for (const SoapOperation& o : O().list)
        if (o.name == name) return o;
    throw std::invalid_argument(name.toStdString());
}

// The client takes the target namespace at construction and again as the action prefix. It is set
// to SOAP 1.2 with namespace-qualified parts, and the given timeouts are copied into it.
ServiceObjectSoap::ServiceObjectSoap(const QUrl& address, const QString& targetNamespace, const HttpTimeouts& timeouts)
    : m_client(targetNamespace) {
    m_client.setAddress(address);
    m_client.setVersion(SoapClient::Version::Soap12);
    m_client.setQualifiedParts(true);
    m_client.setActionPrefix(targetNamespace);
    m_client.timeouts() = timeouts;
}

// Every wrapper goes through here. The operation is looked up by name on each call, and the parts
// value is passed on as given.
SoapValue ServiceObjectSoap::call(const QString& name, const SoapValue& p) const { return callSoap(m_client, operation(name), p); }

// Sends the token and the shipment request as CreateShipment's parts, then copies the code, the
// description, the package number and the labels out of the result.
CreateShipmentResponse ServiceObjectSoap::CreateShipment(const SoapValue& token, const SoapValue& shipmentRequest) const {
    const SoapValue r = call(QStringLiteral("CreateShipment"), parts(token, "shipmentRequest", shipmentRequest));
    CreateShipmentResponse out;
    out.responseCode = codeOf(r);
    out.responseDescription = r.get(QStringLiteral("responseDescription")).toText();
    const QString packageNo = r.get(QStringLiteral("PackageNo")).toText();
    // packageNo stays unset when the element is absent or empty. Callers test whether it is
    // present rather than comparing it with an empty string.
    if (!packageNo.isEmpty()) out.packageNo = packageNo;
    // Each element of the ParcelData array becomes one Label, through labelsOf.
    out.parcelData = labelsOf(r.get(QStringLiteral("ParcelData")));
    return out;
}

// Works like CreateShipment, without a package number; the labels are read from LabelData instead
// of ParcelData.
GetLabelResponse ServiceObjectSoap::GetLabel(const SoapValue& token, const SoapValue& getLabelRequest) const {
    const SoapValue r = call(QStringLiteral("GetLabel"), parts(token, "getLabelRequest", getLabelRequest));
    GetLabelResponse out;
    out.responseCode = codeOf(r);
    out.responseDescription = r.get(QStringLiteral("responseDescription")).toText();
    out.labelData = labelsOf(r.get(QStringLiteral("LabelData")));
    return out;
}

} // namespace fl::couriers::memex

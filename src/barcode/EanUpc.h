#pragma once

#include "barcode/LinearTypes.h"

// EAN-8, EAN-13, UPC-A, UPC-E (number systems 0 and 1) and the 2- and 5-digit add-ons
// (ISO/IEC 15420). A short text is zero-filled on the left. With addChecksumWhenEmpty a short text
// has no check digit yet: it is filled on the left up to the data length and its check digit is
// computed. With checksum the check digit is always computed over the data digits.
namespace barcode
{

LinearSymbol EncodeEan8(const LinearInput &input);
LinearSymbol EncodeEan13(const LinearInput &input);
LinearSymbol EncodeUpcA(const LinearInput &input);
// bcCodeUPC_E0 or bcCodeUPC_E1: six digits and the check digit of the UPC-A number they stand for.
LinearSymbol EncodeUpcE(TrptBarcodeType type, const LinearInput &input);
// bcCodeUPC_Supp2 or bcCodeUPC_Supp5.
LinearSymbol EncodeUpcSupplement(TrptBarcodeType type, const LinearInput &input);

// The UPC-A number (11 digits, without check digit) that a UPC-E number stands for.
std::string ExpandUpcE(char numberSystem, std::string_view sixDigits);

} // namespace barcode

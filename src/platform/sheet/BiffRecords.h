/*
 * Gives names to the 16-bit type numbers that open each record of a BIFF8 stream, so that writing
 * and reading share one set of values.
 */
#pragma once
// The BIFF8 record types the xls writer and reader use.
#include <QtGlobal>

namespace sheet::biff
{

constexpr quint16 Bof = 0x0809;
constexpr quint16 Eof = 0x000A;
constexpr quint16 Codepage = 0x0042;
constexpr quint16 Window1 = 0x003D;
constexpr quint16 FilePass = 0x002F;
constexpr quint16 Date1904 = 0x0022;
constexpr quint16 Font = 0x0031;
constexpr quint16 Format = 0x041E;
constexpr quint16 Xf = 0x00E0;
constexpr quint16 Style = 0x0293;
constexpr quint16 BoundSheet = 0x0085;
constexpr quint16 Sst = 0x00FC;
// Carries on the data of the record before it when that exceeds what one record may hold.
constexpr quint16 Continue = 0x003C;
constexpr quint16 ExtSst = 0x00FF;
constexpr quint16 ColInfo = 0x007D;
constexpr quint16 Dimensions = 0x0200;
constexpr quint16 Window2 = 0x023E;
constexpr quint16 LabelSst = 0x00FD;
constexpr quint16 Label = 0x0204;
constexpr quint16 RString = 0x00D6;
constexpr quint16 Number = 0x0203;
// A number packed into 32 bits, where Number takes a 64-bit double.
constexpr quint16 Rk = 0x027E;
constexpr quint16 MulRk = 0x00BD;
constexpr quint16 BoolErr = 0x0205;
constexpr quint16 Blank = 0x0201;
constexpr quint16 Formula = 0x0006;
constexpr quint16 String = 0x0207;

} // namespace sheet::biff

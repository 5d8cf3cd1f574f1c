#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// Finite-field arithmetic and Reed-Solomon error-correction coding for the matrix symbologies.
//
// One field class serves both kinds of field the symbols use:
//  - GF(2^m), given by its primitive polynomial (QR, Data Matrix, Aztec, MaxiCode); addition and
//    subtraction are both the exclusive or;
//  - the prime field GF(p), given by a primitive element (PDF417 works in GF(929) with element 3).
// Elements are plain ints 0 .. Size()-1; alpha is the element 2 in GF(2^m) and the given primitive
// element in GF(p). A generator polynomial of degree e has the roots alpha^b .. alpha^(b+e-1), b being the
// field's generator base.
//
// Fields are immutable once built, so the shared instances returned by the factories may be used from
// any thread.
namespace barcode
{

class TGenericGFPoly;

class TGenericGF
{
  public:
    // GF(2^m): primitive polynomial as a bit mask including the x^m term, Size = 2^m.
    TGenericGF(int primitive, int size, int generatorBase);
    // GF(p) for a prime p with the primitive element g.
    static TGenericGF PrimeField(int prime, int primitiveElement, int generatorBase);

    // The fields of the standards (shared instances, built on first use).
    static const TGenericGF &CreateQRCodeField256();  // 0x11D, base 0
    static const TGenericGF &CreateAztecData12();     // 0x1069, base 1
    static const TGenericGF &CreateAztecData10();     // 0x409, base 1
    static const TGenericGF &CreateAztecData8();      // 0x12D, base 1
    static const TGenericGF &CreateAztecData6();      // 0x43, base 1
    static const TGenericGF &CreateAztecParam();      // 0x13, base 1
    static const TGenericGF &CreateMatrixField256();  // Data Matrix: 0x12D, base 1
    static const TGenericGF &CreateMaxicodeField64(); // MaxiCode: 0x43, base 1
    static const TGenericGF &CreatePDF417Field929();  // GF(929), element 3, base 1

    int Size() const { return size_; }
    int Primitive() const { return primitive_; } // the polynomial (GF(2^m)) or the primitive element (GF(p))
    int GetGeneratorBase() const { return generatorBase_; }
    bool IsBinary() const { return binary_; }

    // In GF(2^m) adding and subtracting are one operation, the exclusive or, as in the Reed-Solomon
    // arithmetic of QR Code (ISO/IEC 18004) and Aztec Code (ISO/IEC 24778).
    static int AddOrSubtract(int a, int b) { return a ^ b; }
    int Add(int a, int b) const
    {
        if (binary_)
            return a ^ b;
        const int sum = a + b;
        return sum >= size_ ? sum - size_ : sum;
    }
    int Subtract(int a, int b) const
    {
        if (binary_)
            return a ^ b;
        const int difference = a - b;
        return difference < 0 ? difference + size_ : difference;
    }
    int Negate(int a) const { return binary_ || a == 0 ? a : size_ - a; }

    // alpha^a for 0 <= a < Size().
    int Exp(int a) const { return exp_[static_cast<std::size_t>(a)]; }
    // i with alpha^i = a, for a != 0.
    int Log(int a) const { return log_[static_cast<std::size_t>(a)]; }
    int Multiply(int a, int b) const
    {
        if (a == 0 || b == 0)
            return 0;
        return exp_[static_cast<std::size_t>(log_[static_cast<std::size_t>(a)] +
                                             log_[static_cast<std::size_t>(b)])];
    }
    // alpha^(i + j) for logarithms 0 <= i, j < Size() - 1, without a modulo.
    int ExpOfSum(int i, int j) const { return exp_[static_cast<std::size_t>(i + j)]; }
    // 0 for 0 (no error).
    int Inverse(int a) const
    {
        return a == 0 ? 0 : exp_[static_cast<std::size_t>(size_ - 1 - log_[static_cast<std::size_t>(a)])];
    }

    TGenericGFPoly GetZero() const;
    TGenericGFPoly GetOne() const;
    // Coefficient * x^Degree; the zero polynomial for coefficient 0. Degree must not be negative.
    TGenericGFPoly BuildMonomial(int degree, int coefficient) const;

    bool operator==(const TGenericGF &other) const
    {
        return binary_ == other.binary_ && size_ == other.size_ && primitive_ == other.primitive_ &&
               generatorBase_ == other.generatorBase_;
    }

  private:
    TGenericGF(bool binary, int primitive, int size, int generatorBase);

    bool binary_;
    int primitive_;
    int size_;
    int generatorBase_;
    std::vector<int> exp_; // alpha^i for i in 0 .. 2*(size-1): doubled so that Multiply needs no modulo
    std::vector<int> log_;
};

// A polynomial over a field, coefficients highest degree first, never with a leading zero unless it is
// exactly the zero polynomial [0]. A plain value; the field must outlive it.
class TGenericGFPoly
{
  public:
    // Drops leading zeros (all zeros give [0]). The coefficient list must not be empty.
    TGenericGFPoly(const TGenericGF &field, std::vector<int> coefficients);

    const TGenericGF &Field() const { return *field_; }
    const std::vector<int> &Coefficients() const { return coefficients_; }
    int GetDegree() const { return static_cast<int>(coefficients_.size()) - 1; }
    bool IsZero() const { return coefficients_.front() == 0; }
    // The coefficient of x^degree.
    int GetCoefficient(int degree) const
    {
        return coefficients_[coefficients_.size() - 1 - static_cast<std::size_t>(degree)];
    }
    // The value at x.
    int EvaluateAt(int x) const;

    // Both operands must belong to the same field (std::invalid_argument otherwise).
    TGenericGFPoly Add(const TGenericGFPoly &other) const;
    TGenericGFPoly Subtract(const TGenericGFPoly &other) const;
    TGenericGFPoly Multiply(const TGenericGFPoly &other) const;
    // this * coefficient * x^degree; degree must not be negative.
    TGenericGFPoly MultiplyByMonomial(int degree, int coefficient) const;
    // [quotient, remainder]; the divisor must not be zero.
    std::pair<TGenericGFPoly, TGenericGFPoly> Divide(const TGenericGFPoly &other) const;

  private:
    TGenericGFPoly Combine(const TGenericGFPoly &other, bool subtract) const;

    const TGenericGF *field_;
    std::vector<int> coefficients_;
};

// Systematic Reed-Solomon encoder over one field. The check words make the whole code word (data words,
// then check words, highest degree first) a multiple of the generator polynomial: in GF(2^m) they are the
// remainder of data * x^e divided by the generator, in GF(p) its negation (the PDF417 convention).
// Generators are cached by degree; an encoder is used by one thread at a time.
class TReedSolomonEncoder
{
  public:
    explicit TReedSolomonEncoder(const TGenericGF &field);

    const TGenericGF &Field() const { return *field_; }
    // The generator polynomial of the given degree (cached).
    const TGenericGFPoly &BuildGenerator(int degree);

    // toEncode holds the data words followed by ecWords places; the places receive the check words.
    // Nothing changes when ecWords <= 0 or when no data word precedes them.
    void Encode(std::span<int> toEncode, int ecWords);
    // The same for byte-sized fields: check.size() words are computed over data.
    void Encode(std::span<const std::uint8_t> data, std::span<std::uint8_t> check);

  private:
    const std::vector<int> &GeneratorLogs(int degree);

    const TGenericGF *field_;
    std::vector<TGenericGFPoly> cachedGenerators_;
    // Per degree: the logarithms of the generator's coefficients below the leading one (-1 for a zero
    // coefficient), the form the encoding loop multiplies with.
    std::vector<std::vector<int>> generatorLogs_;
    std::vector<int> work_;
};

} // namespace barcode

/*
 * Computes Reed-Solomon check words with table-driven finite-field arithmetic. A field builds its
 * power and logarithm tables once, and polynomials keep a pointer to their field and do their
 * arithmetic through it. The encoder multiplies up generator polynomials, caches them with their
 * logarithms, and divides the data by them in a shift register. Its caches and work register
 * change during encoding, while the fields stay constant.
 */
#include "barcode/ReedSolomon.h"

#include <algorithm>
#include <stdexcept>

namespace barcode
{

TGenericGF::TGenericGF(int primitive, int size, int generatorBase)
    : TGenericGF(true, primitive, size, generatorBase)
{
}

TGenericGF TGenericGF::PrimeField(int prime, int primitiveElement, int generatorBase)
{
    return TGenericGF(false, primitiveElement, prime, generatorBase);
}

TGenericGF::TGenericGF(bool binary, int primitive, int size, int generatorBase)
    : binary_(binary), primitive_(primitive), size_(size), generatorBase_(generatorBase)
{
    if (size < 2)
        throw std::invalid_argument("field size must be at least 2");
    const std::size_t order = static_cast<std::size_t>(size - 1); // the multiplicative group's order
    // Two logarithms add up to at most 2 * order - 2, so a sum indexes the table directly; for
    // size 256 that is 508 of 510 entries. Inverse also needs the second half: the inverse of 1
    // reads exp_[order].
    exp_.resize(2 * order);
    // Entry 0 is a placeholder, since zero has no logarithm; callers must test for zero before
    // using Log.
    log_.assign(static_cast<std::size_t>(size), 0);
    int x = 1;
    for (std::size_t i = 0; i < order; ++i) {
        exp_[i] = x;
        if (binary_) {
            // Doubling multiplies by alpha, and a result that leaves the field is reduced by the
            // polynomial: with 0x11D, 128 becomes 256, and 256 ^ 285 = 29.
            x <<= 1;
            if (x >= size)
                x = (x ^ primitive) & (size - 1);
        } else {
            // The product is formed in long long so that a large prime cannot overflow int. In
            // GF(929) with element 3, 729 is followed by 2187 % 929 = 329.
            x = static_cast<int>(static_cast<long long>(x) * primitive % size);
        }
    }
    for (std::size_t i = 0; i < order; ++i) {
        // The powers repeat after order steps, so the second half is a plain copy. The logarithms
        // are complete only if primitive really generates the whole group.
        exp_[order + i] = exp_[i];
        log_[static_cast<std::size_t>(exp_[i])] = static_cast<int>(i);
    }
}

const TGenericGF &TGenericGF::CreateQRCodeField256()
{
    // A function-local static is initialised once, even when several threads arrive together, and
    // the reference stays valid until program exit.
    static const TGenericGF field(0x11D, 256, 0);
    return field;
}

const TGenericGF &TGenericGF::CreateAztecData12()
{
    static const TGenericGF field(0x1069, 4096, 1);
    return field;
}

const TGenericGF &TGenericGF::CreateAztecData10()
{
    static const TGenericGF field(0x409, 1024, 1);
    return field;
}

const TGenericGF &TGenericGF::CreateAztecData8()
{
    static const TGenericGF field(0x12D, 256, 1);
    return field;
}

const TGenericGF &TGenericGF::CreateAztecData6()
{
    static const TGenericGF field(0x43, 64, 1);
    return field;
}

const TGenericGF &TGenericGF::CreateAztecParam()
{
    static const TGenericGF field(0x13, 16, 1);
    return field;
}

const TGenericGF &TGenericGF::CreateMatrixField256()
{
    // Same polynomial, size and base, so both names share one instance and its tables.
    return CreateAztecData8();
}

const TGenericGF &TGenericGF::CreateMaxicodeField64()
{
    return CreateAztecData6();
}

const TGenericGF &TGenericGF::CreatePDF417Field929()
{
    static const TGenericGF field = PrimeField(929, 3, 1);
    return field;
}

TGenericGFPoly TGenericGF::GetZero() const
{
    return TGenericGFPoly(*this, {0});
}

TGenericGFPoly TGenericGF::GetOne() const
{
    return TGenericGFPoly(*this, {1});
}

TGenericGFPoly TGenericGF::BuildMonomial(int degree, int coefficient) const
{
    if (degree < 0)
        throw std::invalid_argument("negative degree");
    if (coefficient == 0)
        return GetZero();
    std::vector<int> coefficients(static_cast<std::size_t>(degree) + 1, 0);
    // Index 0 is the highest degree: degree 3 with coefficient 5 gives [5, 0, 0, 0].
    coefficients[0] = coefficient;
    return TGenericGFPoly(*this, std::move(coefficients));
}

TGenericGFPoly::TGenericGFPoly(const TGenericGF &field, std::vector<int> coefficients)
    : field_(&field), coefficients_(std::move(coefficients))
{
    if (coefficients_.empty())
        throw std::invalid_argument("a polynomial needs at least one coefficient");
    // GetDegree reads the list's length and IsZero its first entry, so both depend on this
    // trimming: [0, 0, 7, 1] becomes [7, 1].
    if (coefficients_.size() > 1 && coefficients_.front() == 0) {
        const auto firstNonZero =
            std::find_if(coefficients_.begin(), coefficients_.end(), [](int c) { return c != 0; });
        if (firstNonZero == coefficients_.end())
            coefficients_.assign(1, 0);
        else
            coefficients_.erase(coefficients_.begin(), firstNonZero);
    }
}

int TGenericGFPoly::EvaluateAt(int x) const
{
    int result = 0;
    // Horner's scheme, highest degree first: [1, 2, 3] at x = 2 in GF(929) runs through 1, 4 and
    // 11.
    for (int c : coefficients_)
        result = field_->Add(field_->Multiply(result, x), c);
    return result;
}

TGenericGFPoly TGenericGFPoly::Combine(const TGenericGFPoly &other, bool subtract) const
{
    if (!(*field_ == *other.field_))
        throw std::invalid_argument("polynomials of different fields");
    const std::size_t length = std::max(coefficients_.size(), other.coefficients_.size());
    std::vector<int> sum(length, 0);
    // Lists are aligned at their constant terms, so the shorter one starts later. Leading terms
    // that cancel are trimmed by the constructor.
    const std::size_t ownOffset = length - coefficients_.size();
    const std::size_t otherOffset = length - other.coefficients_.size();
    for (std::size_t i = 0; i < coefficients_.size(); ++i)
        sum[ownOffset + i] = coefficients_[i];
    for (std::size_t i = 0; i < other.coefficients_.size(); ++i) {
        int &slot = sum[otherOffset + i];
        slot = subtract ? field_->Subtract(slot, other.coefficients_[i])
                        : field_->Add(slot, other.coefficients_[i]);
    }
    return TGenericGFPoly(*field_, std::move(sum));
}

TGenericGFPoly TGenericGFPoly::Add(const TGenericGFPoly &other) const
{
    return Combine(other, false);
}

TGenericGFPoly TGenericGFPoly::Subtract(const TGenericGFPoly &other) const
{
    return Combine(other, true);
}

TGenericGFPoly TGenericGFPoly::Multiply(const TGenericGFPoly &other) const
{
    if (!(*field_ == *other.field_))
        throw std::invalid_argument("polynomials of different fields");
    if (IsZero() || other.IsZero())
        return field_->GetZero();
    // Degrees add, so the length is the sum less one. In the QR field [1, 1] times [1, 2] gives
    // [1, 3, 2].
    std::vector<int> product(coefficients_.size() + other.coefficients_.size() - 1, 0);
    for (std::size_t i = 0; i < coefficients_.size(); ++i)
        for (std::size_t j = 0; j < other.coefficients_.size(); ++j)
            product[i + j] =
                field_->Add(product[i + j], field_->Multiply(coefficients_[i], other.coefficients_[j]));
    return TGenericGFPoly(*field_, std::move(product));
}

TGenericGFPoly TGenericGFPoly::MultiplyByMonomial(int degree, int coefficient) const
{
    if (degree < 0)
        throw std::invalid_argument("negative degree");
    if (coefficient == 0)
        return field_->GetZero();
    // The extra zeros at the end raise the degree; the coefficients keep their positions from the
    // front.
    std::vector<int> product(coefficients_.size() + static_cast<std::size_t>(degree), 0);
    for (std::size_t i = 0; i < coefficients_.size(); ++i)
        product[i] = field_->Multiply(coefficients_[i], coefficient);
    return TGenericGFPoly(*field_, std::move(product));
}

std::pair<TGenericGFPoly, TGenericGFPoly> TGenericGFPoly::Divide(const TGenericGFPoly &other) const
{
    if (!(*field_ == *other.field_))
        throw std::invalid_argument("polynomials of different fields");
    if (other.IsZero())
        throw std::invalid_argument("division by the zero polynomial");
    TGenericGFPoly quotient = field_->GetZero();
    TGenericGFPoly remainder = *this;
    const int inverseLeading = field_->Inverse(other.GetCoefficient(other.GetDegree()));
    // Each pass cancels the leading term, so the degree falls or the remainder becomes zero. The
    // zero test is needed for a constant divisor: the zero polynomial also has degree 0, and the
    // loop would not end.
    while (remainder.GetDegree() >= other.GetDegree() && !remainder.IsZero()) {
        const int degreeDifference = remainder.GetDegree() - other.GetDegree();
        const int scale = field_->Multiply(remainder.GetCoefficient(remainder.GetDegree()), inverseLeading);
        quotient = quotient.Add(field_->BuildMonomial(degreeDifference, scale));
        remainder = remainder.Subtract(other.MultiplyByMonomial(degreeDifference, scale));
    }
    return {quotient, remainder};
}

TReedSolomonEncoder::TReedSolomonEncoder(const TGenericGF &field) : field_(&field)
{
    // The generator of degree 0 is 1, which makes the index in the cache equal to the degree.
    cachedGenerators_.push_back(field.GetOne());
}

const TGenericGFPoly &TReedSolomonEncoder::BuildGenerator(int degree)
{
    if (degree < 0)
        throw std::invalid_argument("negative degree");
    // Each generator is the previous one times one more factor, so a high degree fills in the
    // lower ones too. With base 0 the QR roots start 1, 2, giving [1, 1] and then [1, 3, 2].
    // Growth may move the entries, so a returned reference holds only until the cache grows.
    while (static_cast<int>(cachedGenerators_.size()) <= degree) {
        const int d = static_cast<int>(cachedGenerators_.size());
        // (x - alpha^(d - 1 + b)); the exponent is taken modulo the group order.
        const int root = field_->Exp((d - 1 + field_->GetGeneratorBase()) % (field_->Size() - 1));
        const TGenericGFPoly factor(*field_, {1, field_->Negate(root)});
        cachedGenerators_.push_back(cachedGenerators_.back().Multiply(factor));
    }
    return cachedGenerators_[static_cast<std::size_t>(degree)];
}

const std::vector<int> &TReedSolomonEncoder::GeneratorLogs(int degree)
{
    if (static_cast<int>(generatorLogs_.size()) <= degree)
        generatorLogs_.resize(static_cast<std::size_t>(degree) + 1);
    std::vector<int> &logs = generatorLogs_[static_cast<std::size_t>(degree)];
    // An empty list means not yet computed. For degree 2 in the QR field, the coefficients 3 and 2
    // give the logarithms 25 and 1.
    if (logs.empty() && degree > 0) {
        const std::vector<int> &coefficients = BuildGenerator(degree).Coefficients();
        logs.resize(static_cast<std::size_t>(degree));
        // The generator is monic of the full degree, so it has degree + 1 coefficients.
        for (int i = 0; i < degree; ++i) {
            const int c = coefficients[static_cast<std::size_t>(i) + 1];
            logs[static_cast<std::size_t>(i)] = c == 0 ? -1 : field_->Log(c);
        }
    }
    return logs;
}

void TReedSolomonEncoder::Encode(std::span<int> toEncode, int ecWords)
{
    if (ecWords <= 0)
        return;
    const std::size_t e = static_cast<std::size_t>(ecWords);
    if (toEncode.size() <= e)
        return;
    const std::size_t n = toEncode.size() - e;
    const std::vector<int> &generatorLogs = GeneratorLogs(ecWords);
    // Long division of data * x^e by the monic generator, one data word at a time: the register holds
    // the running remainder, highest degree first.
    work_.assign(e, 0);
    for (std::size_t i = 0; i < n; ++i) {
        // The word leaving the register plus the next data word is the leading coefficient to
        // cancel. In the QR field with two check words, data 1, 0 gives the register [3, 2] and
        // then [7, 6]. Words must lie in 0 to Size() - 1, as they index the tables.
        const int feedback = field_->Add(toEncode[i], work_[0]);
        std::copy(work_.begin() + 1, work_.end(), work_.begin());
        work_[e - 1] = 0;
        // With nothing to cancel the shift completes the step, and zero has no logarithm to look
        // up.
        if (feedback == 0)
            continue;
        const int feedbackLog = field_->Log(feedback);
        for (std::size_t j = 0; j < e; ++j) {
            const int g = generatorLogs[j];
            if (g >= 0)
                work_[j] = field_->Subtract(work_[j], field_->ExpOfSum(feedbackLog, g));
        }
    }
    // Subtracting the remainder makes the code word divisible by the generator; in GF(2^m) Negate
    // leaves the value as it is.
    for (std::size_t j = 0; j < e; ++j)
        toEncode[n + j] = field_->Negate(work_[j]);
}

void TReedSolomonEncoder::Encode(std::span<const std::uint8_t> data, std::span<std::uint8_t> check)
{
    std::vector<int> words(data.begin(), data.end());
    // The check places start at 0, so empty data yields zero check words.
    words.resize(data.size() + check.size(), 0);
    Encode(std::span<int>(words), static_cast<int>(check.size()));
    // Words are narrowed to bytes here, so the field may have at most 256 elements.
    std::copy(words.begin() + static_cast<std::ptrdiff_t>(data.size()), words.end(), check.begin());
}

} // namespace barcode

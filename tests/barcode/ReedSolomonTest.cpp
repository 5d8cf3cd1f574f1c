/*
 * Checks finite-field arithmetic, polynomial division and check-word generation from the bottom
 * up: field tables first, then polynomials over them, then the encoder, whose check words are a
 * remainder after division by a generator polynomial. Coefficient vectors run from the highest
 * degree down. Encode takes one array of data words followed by places for the check words and
 * fills those places in it. Expected values come from published examples or from algebra, such as
 * quotient times divisor plus remainder giving the dividend back.
 */
#include "barcode/ReedSolomon.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using barcode::TGenericGF;
using barcode::TGenericGFPoly;
using barcode::TReedSolomonEncoder;

// In this field 2 times 128 is alpha to the 1 plus 7, so it must equal Exp(8): 29 and 0x1D are the
// same number. The 255 non-zero elements form one cycle, which brings Exp(255) back to Exp(0),
// that is 1.
TEST(GenericGF, QrFieldTablesAndInverses)
{
    const TGenericGF &field = TGenericGF::CreateQRCodeField256();
    EXPECT_EQ(field.Exp(8), 0x1D);
    EXPECT_EQ(field.Exp(255), 1);
    EXPECT_EQ(field.Multiply(2, 128), 29);
    EXPECT_EQ(field.Inverse(1), 1);
    // Zero has no inverse; the result is pinned to 0 for it, and the loop below therefore starts
    // at 1.
    EXPECT_EQ(field.Inverse(0), 0);
    for (int a = 1; a < 256; ++a)
        ASSERT_EQ(field.Multiply(a, field.Inverse(a)), 1) << a;
}

TEST(GenericGF, EveryStandardFieldIsAFieldOverItsPrimitive)
{
    // alpha must generate every non-zero element once, or the polynomial is not primitive.
    for (const TGenericGF *field :
         {&TGenericGF::CreateQRCodeField256(), &TGenericGF::CreateAztecData12(),
          &TGenericGF::CreateAztecData10(), &TGenericGF::CreateAztecData8(), &TGenericGF::CreateAztecData6(),
          &TGenericGF::CreateAztecParam(), &TGenericGF::CreatePDF417Field929()}) {
        std::vector<bool> seen(static_cast<std::size_t>(field->Size()), false);
        // A field of n elements has n - 1 non-zero ones, so the exponents stop at 254 for size 256
        // and at 927 for size 929. One more would give 1 again and count as a repeat.
        for (int i = 0; i < field->Size() - 1; ++i) {
            const int value = field->Exp(i);
            ASSERT_GT(value, 0);
            ASSERT_FALSE(seen[static_cast<std::size_t>(value)])
                << "size " << field->Size() << " repeats at " << i;
            seen[static_cast<std::size_t>(value)] = true;
            ASSERT_EQ(field->Log(value), i);
        }
    }
    // The loop does not list these two by name; being equal to Aztec fields that it does list,
    // they are covered all the same.
    EXPECT_EQ(TGenericGF::CreateMatrixField256(), TGenericGF::CreateAztecData8());
    EXPECT_EQ(TGenericGF::CreateMaxicodeField64(), TGenericGF::CreateAztecData6());
}

TEST(GenericGFPoly, NormalisesLeadingZeros)
{
    const TGenericGF &field = TGenericGF::CreateQRCodeField256();
    const TGenericGFPoly poly(field, {0, 0, 5});
    EXPECT_EQ(poly.GetDegree(), 0);
    EXPECT_EQ(poly.Coefficients(), std::vector<int>{5});
    // All zeros shrink to a single 0, not to an empty vector, so the zero polynomial still has one
    // coefficient.
    const TGenericGFPoly zero(field, {0, 0});
    EXPECT_TRUE(zero.IsZero());
    EXPECT_EQ(zero.Coefficients(), std::vector<int>{0});
    EXPECT_TRUE(field.BuildMonomial(3, 0).IsZero());
    EXPECT_EQ(field.BuildMonomial(2, 7).Coefficients(), (std::vector<int>{7, 0, 0}));
}

TEST(GenericGFPoly, DivisionGivesQuotientAndRemainder)
{
    for (const TGenericGF *field :
         {&TGenericGF::CreateQRCodeField256(), &TGenericGF::CreatePDF417Field929()}) {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> element(0, field->Size() - 1);
        std::vector<int> dividendCoefficients(12), divisorCoefficients(5);
        for (int &c : dividendCoefficients)
            c = element(random);
        for (int &c : divisorCoefficients)
            c = element(random);
        // A leading zero would lower the divisor's degree or make it zero. The sum stays within
        // 1..Size - 1: for size 256 a draw of 254 gives 255 and a draw of 255 gives 1.
        divisorCoefficients[0] = 1 + element(random) % (field->Size() - 1);
        const TGenericGFPoly dividend(*field, dividendCoefficients);
        const TGenericGFPoly divisor(*field, divisorCoefficients);
        const auto [quotient, remainder] = dividend.Divide(divisor);
        EXPECT_LT(remainder.GetDegree(), divisor.GetDegree());
        // Compares with the polynomial's own coefficients, not the random vector, whose leading
        // zeros are dropped. In the field of 929 elements adding and subtracting differ, so this
        // also fixes the sign of the remainder.
        EXPECT_EQ(quotient.Multiply(divisor).Add(remainder).Coefficients(), dividend.Coefficients());
    }
}

TEST(ReedSolomon, QrGeneratorOfDegreeTen)
{
    TReedSolomonEncoder encoder(TGenericGF::CreateQRCodeField256());
    EXPECT_EQ(encoder.BuildGenerator(10).Coefficients(),
              (std::vector<int>{1, 216, 194, 159, 111, 199, 94, 95, 113, 157, 193}));
    EXPECT_EQ(encoder.BuildGenerator(0).Coefficients(), std::vector<int>{1});
}

TEST(ReedSolomon, Pdf417GeneratorsMatchTheStandardsCoefficients)
{
    // ISO/IEC 15438 lists the generator coefficients lowest degree first: level 0 "27, 917",
    // level 1 "522, 568, 723, 809".
    TReedSolomonEncoder encoder(TGenericGF::CreatePDF417Field929());
    // With roots 3 and 9 the product is x^2 - 12x + 27, and -12 modulo 929 is 917; the vector
    // holds this highest degree first, the reverse of the listing above.
    EXPECT_EQ(encoder.BuildGenerator(2).Coefficients(), (std::vector<int>{1, 917, 27}));
    EXPECT_EQ(encoder.BuildGenerator(4).Coefficients(), (std::vector<int>{1, 809, 723, 568, 522}));
}

TEST(ReedSolomon, PublishedExamples)
{
    struct Example {
        const char *name;
        const TGenericGF *field;
        std::vector<int> data;
        std::vector<int> check;
    };
    const std::vector<Example> examples = {
        // ISO/IEC 18004 worked example, "01234567" at version 1-M.
        {"QR 1-M",
         &TGenericGF::CreateQRCodeField256(),
         {16, 32, 12, 86, 97, 128, 236, 17, 236, 17, 236, 17, 236, 17, 236, 17},
         {165, 36, 212, 193, 237, 54, 199, 135, 44, 85}},
        // ISO/IEC 16022 worked example, "123456" in a 10 x 10 symbol.
        {"Data Matrix 10x10", &TGenericGF::CreateMatrixField256(), {142, 164, 186}, {114, 25, 5, 88, 102}},
    };
    for (const Example &example : examples) {
        TReedSolomonEncoder encoder(*example.field);
        std::vector<int> words = example.data;
        words.resize(example.data.size() + example.check.size(), 0);
        encoder.Encode(words, static_cast<int>(example.check.size()));
        EXPECT_EQ(std::vector<int>(words.begin(), words.begin() + static_cast<long>(example.data.size())),
                  example.data)
            << example.name;
        EXPECT_EQ(std::vector<int>(words.begin() + static_cast<long>(example.data.size()), words.end()),
                  example.check)
            << example.name;
    }
}

TEST(ReedSolomon, CodeWordsVanishAtTheGeneratorRootsInEveryField)
{
    std::mt19937 random(11);
    for (const TGenericGF *field :
         {&TGenericGF::CreateQRCodeField256(), &TGenericGF::CreateMatrixField256(),
          &TGenericGF::CreateAztecData12(), &TGenericGF::CreateAztecData10(), &TGenericGF::CreateAztecData6(),
          &TGenericGF::CreateAztecParam(), &TGenericGF::CreatePDF417Field929()}) {
        TReedSolomonEncoder encoder(*field);
        std::uniform_int_distribution<int> element(0, field->Size() - 1);
        for (int ecWords : {2, 5, 8}) {
            std::vector<int> words(9 + static_cast<std::size_t>(ecWords), 0);
            for (int i = 0; i < 9; ++i)
                words[static_cast<std::size_t>(i)] = element(random);
            encoder.Encode(words, ecWords);
            const TGenericGFPoly codeword(*field, words);
            // The code word is a multiple of the generator, so it is zero at ecWords consecutive
            // powers of alpha. They start at the field's own generator base, which is why the base
            // is added here.
            for (int i = 0; i < ecWords; ++i)
                EXPECT_EQ(codeword.EvaluateAt(field->Exp(field->GetGeneratorBase() + i)), 0)
                    << "field size " << field->Size() << ", " << ecWords << " check words, root " << i;
        }
    }
}

TEST(ReedSolomon, DegenerateMessages)
{
    TReedSolomonEncoder encoder(TGenericGF::CreateQRCodeField256());
    std::vector<int> zeros(8, 0);
    zeros[5] = 99; // stale values in the check places are overwritten
    encoder.Encode(zeros, 4);
    EXPECT_EQ(zeros, std::vector<int>(8, 0));

    // The same multiple of the generator in the data gives zero check words.
    std::vector<int> multiple = encoder.BuildGenerator(2).Coefficients();
    multiple.resize(multiple.size() + 2, 0);
    encoder.Encode(multiple, 2);
    EXPECT_EQ(multiple[3], 0);
    EXPECT_EQ(multiple[4], 0);

    const std::vector<int> original = {1, 2, 3};
    // With three check words asked for in three places there is no data to divide, and with none
    // asked for there is nothing to write; both leave the array as it was.
    std::vector<int> allCheck = original;
    encoder.Encode(allCheck, 3);
    EXPECT_EQ(allCheck, original);
    encoder.Encode(allCheck, 0);
    EXPECT_EQ(allCheck, original);
}

TEST(ReedSolomon, ShortRemaindersAreRightAligned)
{
    // Search a message whose remainder has a leading zero: its check words must be that remainder
    // padded with zeros in front.
    const TGenericGF &field = TGenericGF::CreateQRCodeField256();
    TReedSolomonEncoder encoder(field);
    std::mt19937 random(3);
    std::uniform_int_distribution<int> element(0, 255);
    const int ecWords = 4;
    for (int attempt = 0; attempt < 100000; ++attempt) {
        std::vector<int> data(6);
        for (int &word : data)
            word = element(random);
        const TGenericGFPoly shifted = TGenericGFPoly(field, data).MultiplyByMonomial(ecWords, 1);
        const TGenericGFPoly remainder = shifted.Divide(encoder.BuildGenerator(ecWords)).second;
        // Full degree 3 fills all four check places and shows nothing about padding. A zero
        // leading coefficient turns up in about one message in 256, so the loop ends long before
        // its limit.
        if (remainder.GetDegree() >= ecWords - 1)
            continue;
        // Degree 2 gives one zero and three coefficients; a zero remainder of degree 0 gives three
        // zeros and its own 0. Either way there are four words.
        std::vector<int> expected(static_cast<std::size_t>(ecWords - 1 - remainder.GetDegree()), 0);
        expected.insert(expected.end(), remainder.Coefficients().begin(), remainder.Coefficients().end());
        std::vector<int> words = data;
        words.resize(data.size() + ecWords, 0);
        encoder.Encode(words, ecWords);
        EXPECT_EQ(std::vector<int>(words.begin() + 6, words.end()), expected);
        return;
    }
    // Without this the test would pass without having checked anything.
    FAIL() << "no message with a short remainder found";
}

TEST(ReedSolomon, ByteInterfaceMatchesTheWordInterface)
{
    TReedSolomonEncoder encoder(TGenericGF::CreateMatrixField256());
    const std::vector<std::uint8_t> data = {142, 164, 186};
    std::vector<std::uint8_t> check(5, 0);
    encoder.Encode(data, check);
    EXPECT_EQ(check, (std::vector<std::uint8_t>{114, 25, 5, 88, 102}));
}

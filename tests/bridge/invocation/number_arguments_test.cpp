// Numbers and booleans reach native parameters converted by the parameter's type code.

#include "tests/bridge/invocation/invocation_fixture.h"

#include <cstdint>
#include <limits>

namespace {

using foundation::Value;

// One case sends a single record built from type and sent to selector. delivered is the Value the
// probe should have recorded.
struct NumberCase {
    char const* name;
    char const* selector;
    char const* type;
    Value sent;
    Value delivered;
};

// Prints only the case name, so a failure names its case instead of dumping its Values.
void PrintTo(NumberCase const& c, std::ostream* out) { *out << c.name; }

class NumberArgumentTest : public InvocationTest, public ::testing::WithParamInterface<NumberCase> { };

TEST_P(NumberArgumentTest, DeliversTheConvertedNumber)
{
    auto const& c = GetParam();
    auto probe = objc::make<InvocationProbe>();
    // Starts from a non-numeric value, so a recorded 0 shows the method ran with a zero argument
    // rather than not running at all.
    probe->received = "untouched";
    std::string key = keep(probe);

    // The argument list holds the single record built from the case's type and sent value.
    auto answer = sync("__exec", { key, c.selector, Value::Array { record(c.type, c.sent) } });

    EXPECT_EQ(answer, Value()) << "a void method answers null";
    EXPECT_EQ(probe->lastSelector, c.selector) << "the method runs";
    EXPECT_EQ(probe->received, c.delivered);
}

INSTANTIATE_TEST_SUITE_P(Codes, NumberArgumentTest, ::testing::Values(
    NumberCase { "B_true", "takeB:", "boolean", true, true },
    NumberCase { "B_from_number", "takeB:", "number", 2, true },
    NumberCase { "B_zero", "takeB:", "number", 0.0, false },
    NumberCase { "c_negative", "takec:", "number", -5, -5 },
    NumberCase { "c_keeps_one_byte", "takec:", "number", 300, 44 },
    NumberCase { "C_unsigned", "takeC:", "number", 200, 200 },
    NumberCase { "C_keeps_one_byte", "takeC:", "number", 257, 1 },
    NumberCase { "s_keeps_two_bytes", "takes:", "number", -32769, 32767 },
    NumberCase { "S_unsigned", "takeS:", "number", 65535, 65535 },
    NumberCase { "i_minimum", "takei:", "number", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min() },
    NumberCase { "i_truncates_a_double", "takei:", "number", 3.9, 3 },
    NumberCase { "i_from_boolean", "takei:", "boolean", true, 1 },
    NumberCase { "I_wraps_negative", "takeI:", "number", -1, 4294967295u },
    NumberCase { "q_minimum", "takeq:", "number", std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min() },
    NumberCase { "Q_beyond_signed_range", "takeQ:", "number", 18446744073709551615.0, std::numeric_limits<std::uint64_t>::max() },
    NumberCase { "f_is_a_float", "takef:", "number", 0.1, static_cast<double>(0.1f) },
    NumberCase { "d_is_a_double", "taked:", "number", 0.1, 0.1 },
    NumberCase { "type_ignores_case", "takei:", "NUMBER", 12, 12 },
    NumberCase { "l_left_unset", "takel:", "number", 7, 0 },
    NumberCase { "L_left_unset", "takeL:", "number", 7, 0 },
    NumberCase { "pointer_left_unset", "takePointer:", "number", 7, 0 },
    NumberCase { "a_string_is_no_number", "takei:", "number", "12", 0 }),
    [](auto const& info) { return std::string(info.param.name); });

}

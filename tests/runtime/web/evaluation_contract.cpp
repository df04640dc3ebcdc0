/*
 * Supplies the shared table of script-evaluation cases and what gtest's parameterised suites need
 * to run it: a test name per case, a printer and one check that each engine's completion goes
 * through. The table relies on kEvaluationPageScript having defined page.list and page.nested.
 */
#include "tests/runtime/web/evaluation_contract.h"

#include "platform/foundation/boxing.h"
#include "runtime/web/tmb_page_engine.h"
#include "tests/platform/foundation/value_printer.h"

#include <algorithm>

namespace webtest {

using foundation::Value;

std::vector<EvaluationCase> evaluationContract()
{
    // Booleans come back as the numbers 1 and 0, inside arrays and objects too: page.list's false
    // reads 0. Undefined and functions give neither a value nor an error.
    return {
        { "string", "'abc' + 'd'", Value("abcd"), nullptr },
        { "integer", "6 * 7", Value(42), nullptr },
        { "fraction", "1 / 4", Value(0.25), nullptr },
        { "true as a number", "1 < 2", Value(1), nullptr },
        { "false as a number", "1 > 2", Value(0), nullptr },
        { "array with a boolean", "page.list", Value::array({ 1, "two", 0 }), nullptr },
        { "object", "page.nested", Value::dictionary({ { "ok", 1 } }), nullptr },
        { "null", "null", Value(), nullptr },
        { "undefined", "undefined", std::nullopt, nullptr },
        { "function", "(function () {})", std::nullopt, nullptr },
        { "thrown error", "throw new Error('boom')", std::nullopt, "boom" },
        { "thrown value", "throw 'plain'", std::nullopt, "plain" },
        { "reference error", "missingName.x", std::nullopt, "identifier 'missingName' undefined" },
        { "syntax error", "var = ;", std::nullopt, "invalid variable declaration (line 1)" },
    };
}

std::string evaluationCaseName(::testing::TestParamInfo<EvaluationCase> const& info)
{
    // gtest needs identifier-like names, so spaces become underscores: "true as a number" becomes
    // true_as_a_number.
    std::string name = info.param.label;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

void PrintTo(EvaluationCase const& c, std::ostream* out) { *out << c.label; }

void expectEvaluationAnswer(EvaluationCase const& c, Ref<NSObject> const& result, Ref<foundation::NSError> const& error,
    Wording wording)
{
    if (c.thrown) {
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), TMBWebEngineErrorDomain);
        // An engine with its own wording is held only to the error domain.
        if (wording == Wording::embedded)
            EXPECT_EQ(error->localizedDescription(), c.thrown);
        EXPECT_FALSE(result);
    } else if (c.value) {
        // gtest evaluates the streamed message only when the expectation fails, that is only when
        // error is set.
        EXPECT_FALSE(error) << error->localizedDescription();
        ASSERT_TRUE(result);
        EXPECT_EQ(foundation::unbox(result), *c.value);
    } else {
        EXPECT_FALSE(error) << error->localizedDescription();
        EXPECT_FALSE(result);
    }
}

}

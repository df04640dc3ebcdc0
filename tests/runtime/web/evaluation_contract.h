#pragma once

// What evaluating a script in a page answers, the same in both page engines: one table of
// cases that the embedded script engine's tests (web/web_engine_test.cpp) and the browser
// engine's (webkit/page_engine_test.cpp) each run against a page that ran kEvaluationPageScript.

#include "platform/foundation/ns_error.h"
#include "platform/foundation/value.h"
#include "platform/objc/object.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace webtest {

inline constexpr char kEvaluationPageScript[] = "var page = {list: [1, 'two', false], nested: {ok: true}};";

struct EvaluationCase {
    char const* label;
    char const* script;
    // The unboxed answer, when there is one.
    std::optional<foundation::Value> value;
    // Set when the script throws: the error's description as the embedded engine words it (the
    // browser engine words it its own way).
    char const* thrown;
};

std::vector<EvaluationCase> evaluationContract();
std::string evaluationCaseName(::testing::TestParamInfo<EvaluationCase> const&);
void PrintTo(EvaluationCase const&, std::ostream*);

// How an engine words what a script threw: as the embedded engine does, or its own way.
enum class Wording { embedded, own };
// Checks what a completion received for the case: the value, nothing, or an error of the web
// engine's domain worded as `wording` says.
void expectEvaluationAnswer(EvaluationCase const&, Ref<NSObject> const& result, Ref<foundation::NSError> const& error,
    Wording wording);

}

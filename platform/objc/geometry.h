/*
 * Defines value structs of plain fields, with defaulted equality comparing field by field; default
 * members give zeros, and the transform defaults to identity.
 */
#pragma once

// Plain geometry structures that cross method entry points by value.

#include <cstdint>

using CGFloat = double;

struct CGPoint {
    CGFloat x { 0 };
    CGFloat y { 0 };
    bool operator==(CGPoint const&) const = default;
};

struct CGSize {
    CGFloat width { 0 };
    CGFloat height { 0 };
    bool operator==(CGSize const&) const = default;
};

struct CGRect {
    CGPoint origin;
    CGSize size;
    bool operator==(CGRect const&) const = default;
};

struct UIEdgeInsets {
    CGFloat top { 0 };
    CGFloat left { 0 };
    CGFloat bottom { 0 };
    CGFloat right { 0 };
    bool operator==(UIEdgeInsets const&) const = default;
};

// Both fields are 64-bit unsigned, so a range is 16 bytes.
struct NSRange {
    uint64_t location { 0 };
    uint64_t length { 0 };
    bool operator==(NSRange const&) const = default;
};

// a and d start at 1, so a default transform maps every point to itself.
struct CGAffineTransform {
    CGFloat a { 1 };
    CGFloat b { 0 };
    CGFloat c { 0 };
    CGFloat d { 1 };
    CGFloat tx { 0 };
    CGFloat ty { 0 };
    bool operator==(CGAffineTransform const&) const = default;
};

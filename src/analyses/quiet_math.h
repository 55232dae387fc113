// The error policy of every Boost.Math distribution the analyses use: a failure comes back as
// a not-a-number result, never as an exception (the browser build has none), and the work is
// done in double in every build (the browser's long double is a slow software type).
#pragma once

#include <boost/math/policies/policy.hpp>

using QuietMath = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::errno_on_error>,
    boost::math::policies::pole_error<boost::math::policies::errno_on_error>,
    boost::math::policies::overflow_error<boost::math::policies::errno_on_error>,
    boost::math::policies::evaluation_error<boost::math::policies::errno_on_error>,
    boost::math::policies::rounding_error<boost::math::policies::errno_on_error>,
    boost::math::policies::promote_double<false>>;

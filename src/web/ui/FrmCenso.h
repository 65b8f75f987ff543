#pragma once
// The federation's census console.

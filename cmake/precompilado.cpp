// The holder of the libraries' precompiled header: it has no code of its own.

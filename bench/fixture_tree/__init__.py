"""The fixture trees of vazere's tests and benchmarks; bench/make_tree.py makes them."""

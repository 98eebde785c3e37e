// The one source of orvello_test_pch, which builds the precompiled header
// that every test program reuses.

int main()
{
    return 0;
}

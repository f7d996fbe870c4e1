// The dashboard's header keeps to the window whatever the signed-in address: at the window's
// smallest width and at its usual one, a long address gives way and "Sign out" stays on the
// header's line, in view.
import assert from "node:assert/strict";
import { test } from "node:test";
import { createAccount, screenshotPath, useBrowserStack, viewport } from "./support.js";

const stack = useBrowserStack();

// `cut`: whether the address has to give way at both widths; null where it depends on the font.
const addresses = [
  { address: "ana@example.com", cut: false },
  { address: "margareta.lindqvist-berg@northwind.com", cut: null },
  {
    address: "firstname.middlename.lastname.departments.team@subsidiary.international-company.com",
    cut: true,
  },
];
const widths = [400, 480];

function headerLayout(page) {
  return page.evaluate(() => {
    const box = (element) => element.getBoundingClientRect();
    const address = document.querySelector(".who .user-email");
    return {
      documentWidth: document.documentElement.scrollWidth,
      windowWidth: window.innerWidth,
      header: box(document.querySelector("header")),
      brand: box(document.querySelector(".brand-row")),
      who: box(document.querySelector(".who")),
      signOut: box(document.getElementById("logout")),
      title: address?.title ?? null,
      cut: address ? address.scrollWidth > address.clientWidth : null,
      ellipsis: address ? getComputedStyle(address).textOverflow === "ellipsis" : null,
    };
  });
}

for (const { address, cut } of addresses) {
  test(`the header with a ${address.length}-character address at ${widths.join(" and ")} px`, async (t) => {
    const page = await stack.newPage(t);
    await createAccount(page, address);
    for (const width of widths) {
      await page.setViewportSize({ ...viewport, width });
      const at = `${address.length} characters at ${width} px`;
      const shown = await headerLayout(page);
      const { signOut, brand, who, header, windowWidth } = shown;
      assert.ok(shown.documentWidth <= windowWidth, `${at}: the page is ${shown.documentWidth} px wide`);
      assert.ok(signOut.left >= 0 && signOut.right <= windowWidth, `${at}: "Sign out" leaves the window`);
      assert.ok(
        signOut.top < brand.bottom && signOut.bottom > brand.top,
        `${at}: "Sign out" is not on the header's line`,
      );
      // One line: nothing wraps below the brand.
      assert.equal(header.height, brand.height, `${at}: the header takes more than one line`);
      assert.ok(who.left - brand.right >= 8, `${at}: the address touches the brand`);
      assert.equal(shown.title, address);
      if (cut !== null) assert.equal(shown.cut, cut, `${at}: the address is${cut ? " not" : ""} cut`);
      if (shown.cut) assert.ok(shown.ellipsis, `${at}: the address is cut without an ellipsis`);
      await page.screenshot({
        path: screenshotPath(`header-${address.length}-${width}`),
        animations: "disabled",
      });
    }
  });
}

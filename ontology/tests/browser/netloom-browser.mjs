// Netloom's network page in a real browser.
//
//   node netloom-browser.mjs test <netloom> <web server base URL>
//   node netloom-browser.mjs screenshot <netloom> <web server base URL> <list file> <png>
//
// Generates the page with the given netloom, opens it in headless Chromium
// and answers every request itself: the page and the vis.js files of the web
// server from the installed vis-network package, pictures with a drawn
// placeholder, the pages that selecting a node opens with a stub; anything
// else is aborted, so nothing reaches the network.
//
// "test" checks that the page draws exactly the nodes and edges of the
// fixture ontology, that hovering a node shows its title as HTML (an
// underlined label, a picture), that selecting a node opens its link, or
// nothing, and that a file giving one node id twice still draws.
// "screenshot" writes a PNG of the page of the given list file.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const here = path.dirname(fileURLToPath(import.meta.url));
// The npm packages are installed outside the source tree (run.sh puts them
// under build/); NETLOOM_BROWSER_MODULES names the folder that holds their
// node_modules.
const require = createRequire(path.join(process.env.NETLOOM_BROWSER_MODULES ?? here, 'package.json'));
const { chromium } = require('playwright-core');
const chromiumPath = '/usr/bin/chromium';

// ---- the page ---------------------------------------------------------------

// Runs netloom on a copy of the list file in a fresh folder; returns the page.
function generatePage(netloom, listFile, name) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'netloom-browser-'));
  fs.copyFileSync(listFile, path.join(dir, `${name}.lst`));
  const run = spawnSync(netloom, [`${name}.lst`], { cwd: dir, encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`netloom ended with ${run.status}:\n${run.stdout}${run.stderr}`);
  const page = fs.readFileSync(path.join(dir, `${name}.htm`));
  fs.rmSync(dir, { recursive: true, force: true });
  return page;
}

function visScript() {
  const umd = path.dirname(require.resolve('vis-network/package.json')) + '/standalone/umd/';
  const file = ['vis-network.min.js', 'vis-network.min.cjs'].map((f) => umd + f).find((f) => fs.existsSync(f));
  // Keeps each network the page creates (the page holds it in a local
  // variable), so that the test can find its nodes on the canvas.
  const keep = `
;(function () {
  var Network = vis.Network;
  function KeptNetwork(container, data, options) {
    var network = new Network(container, data, options);
    (window.__networks = window.__networks || []).push(network);
    return network;
  }
  KeptNetwork.prototype = Network.prototype;
  vis.Network = KeptNetwork;
})();
`;
  return fs.readFileSync(file, 'utf8') + keep;
}

function visStyle() {
  return fs.readFileSync(path.dirname(require.resolve('vis-network/package.json')) + '/styles/vis-network.min.css', 'utf8');
}

// A picture for every node image: a framed disc with the file's name.
function placeholderPicture(url) {
  const name = decodeURIComponent(new URL(url).pathname.split('/').pop()).replace(/[<&>"]/g, '');
  let hue = 0;
  for (const c of name) hue = (hue * 31 + c.codePointAt(0)) % 360;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120" viewBox="0 0 120 120">
<rect width="120" height="120" fill="hsl(${hue},55%,85%)"/>
<circle cx="60" cy="50" r="26" fill="hsl(${hue},50%,55%)"/>
<rect x="22" y="84" width="76" height="22" rx="11" fill="hsl(${hue},50%,55%)"/>
</svg>`;
}

// ---- the browser ---------------------------------------------------------------

async function openBrowser(webServer, pageUrl, pageBytes, viewport) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'netloom-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    viewport,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
  const seen = { navigations: [], aborted: [], pageErrors: [], consoleErrors: [] };
  const vis = visScript();
  const style = visStyle();
  await context.route('**/*', (route) => {
    const request = route.request();
    const url = request.url();
    if (url === pageUrl) return route.fulfill({ contentType: 'text/html; charset=utf-8', body: pageBytes });
    if (url === `${webServer}/Graph/vis/dist/vis.js`) return route.fulfill({ contentType: 'text/javascript', body: vis });
    if (url === `${webServer}/Graph/vis/dist/vis-network.min.css`) return route.fulfill({ contentType: 'text/css', body: style });
    if (url === `${webServer}/Graph/vis/dist/vis.css`) return route.fulfill({ contentType: 'text/css', body: '' });
    if (request.isNavigationRequest()) {
      seen.navigations.push(url);
      return route.fulfill({ contentType: 'text/html', body: '<html><body>opened</body></html>' });
    }
    if (request.resourceType() === 'image')
      return route.fulfill({ contentType: 'image/svg+xml', body: placeholderPicture(url) });
    seen.aborted.push(url);
    return route.abort();
  });
  const page = context.pages()[0] ?? (await context.newPage());
  page.on('pageerror', (error) => seen.pageErrors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') seen.consoleErrors.push(message.text());
  });
  const close = async () => {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { page, seen, close };
}

async function loadNetwork(page, pageUrl) {
  await page.goto(pageUrl);
  await page.waitForFunction(() => window.__networks && window.__networks.length === 1);
}

// Stops the layout and fits the network into its canvas, so that every node
// stands still where a pointer can reach it.
async function settle(page) {
  await page.evaluate(() => {
    const network = window.__networks[0];
    network.stopSimulation();
    network.fit({ animation: false });
  });
}

// Where the node stands on the page, once the network stands still.
async function nodePoint(page, id) {
  await settle(page);
  return page.evaluate((nodeId) => {
    const network = window.__networks[0];
    const onCanvas = network.canvasToDOM(network.getPosition(nodeId));
    const box = document.querySelector('#mynetwork canvas').getBoundingClientRect();
    return { x: box.left + onCanvas.x, y: box.top + onCanvas.y };
  }, id);
}

// Clicks the node with a real pointer; returns the ids selected then.
async function clickNode(page, id) {
  const point = await nodePoint(page, id);
  const navigation = page.waitForEvent('framenavigated', { timeout: 3000 }).catch(() => null);
  await page.mouse.click(point.x, point.y);
  return navigation;
}

// Rests the pointer on the node until the library shows its tooltip; returns
// what the tooltip shows: its text, and the underlined texts and the
// pictures in it.
async function hoverNode(page, id) {
  const point = await nodePoint(page, id);
  await page.mouse.move(point.x - 40, point.y - 40);
  await page.mouse.move(point.x, point.y, { steps: 5 });
  const tooltip = '#mynetwork .vis-tooltip';
  await page.waitForFunction((selector) => {
    const element = document.querySelector(selector);
    return element && getComputedStyle(element).visibility === 'visible';
  }, tooltip, { timeout: 5000 });
  return page.evaluate((selector) => {
    const element = document.querySelector(selector);
    return {
      text: element.textContent,
      underlined: [...element.querySelectorAll('u')].map((u) => u.textContent),
      pictures: [...element.querySelectorAll('img')].map((img) => img.getAttribute('src')),
    };
  }, tooltip);
}

// ---- the test -----------------------------------------------------------------

// What the fixture ontology (fixtures/browser.lst) implies, after the
// underscores of labels and relation labels became blanks.
function expectedNetwork(webServer) {
  const noImage = `${webServer}/VR/style/noimage.png`;
  return {
    nodes: [
      { id: 'p1', group: 'visual', label: '김 작가', title: '<u>김_작가</u>', shape: 'circularImage', image: 'author.png', url: 'author.htm' },
      { id: 'p2', group: 'person', label: "O'Brien", title: "<u>O'Brien</u>", shape: 'dot', image: noImage, url: '소개.htm' },
      { id: 'b1', group: 'book', label: '책 하나', title: '책_하나', shape: 'box', image: noImage },
      { id: 'b2', group: 'visual', label: 'x</script>y', title: '<u>x</script>y</u>', shape: 'image', image: 'cover.png', url: 'http://books.example/b2?id=1&x=2' },
      { id: 'pl', group: 'place', label: '서울', title: '<img src="seoul.png"/>', shape: 'diamond', image: 'seoul.png' },
      { id: 't1', group: 'thing', label: 'unnamed', title: 'unnamed', shape: 'ellipse', image: noImage },
      { id: 't2', group: 'visual', label: '물건', title: '<u>물건</u>', image: 'pic.png', url: 'page.htm' },
      { id: 'bs', group: 'thing', label: 'x\\', title: '<u>x\\</u>', shape: 'ellipse', image: noImage, url: 'bs.htm' },
      { id: 'ib', group: 'thing', label: '그림', title: '<img src="dir\\"/>', shape: 'ellipse', image: 'dir\\' },
    ],
    edges: [
      { from: 'p1', to: 'b1', label: 'wrote', title: '저자', arrows: 'to' },
      { from: 'b1', to: 'p1', label: 'readBy (1st)', title: 'read by (1st)', arrows: 'from' },
      { from: 'pl', to: 'b2', label: '', title: 'near', arrows: '' },
      { from: 'b2', to: 'b1', label: '인용 (2판)', title: 'cites (2판)', arrows: 'to,middle' },
      { from: 'p1', to: 'p2', title: 'knows', arrows: 'to,from' },
    ],
  };
}

async function test(netloom, webServer) {
  const pageUrl = `${webServer}/onto/browser.htm`;
  const pageBytes = generatePage(netloom, path.join(here, '..', 'fixtures', 'browser.lst'), 'browser');
  const { page, seen, close } = await openBrowser(webServer, pageUrl, pageBytes, { width: 1000, height: 700 });
  let failures = 0;
  let passes = 0;
  const check = async (name, body) => {
    try {
      await body();
      passes++;
      console.log(`ok: ${name}`);
    } catch (error) {
      failures++;
      console.log(`FAILED: ${name}\n${error.stack ?? error}`);
    }
  };
  try {
    await loadNetwork(page, pageUrl);
    const expected = expectedNetwork(webServer);

    await check('the page holds exactly the nodes and edges of the file', async () => {
      const data = await page.evaluate(() => ({
        nodes: nodesArray,
        edges: edges.get().map(({ id, ...edge }) => edge),
      }));
      assert.deepEqual(data, expected);
    });

    // The library shows a title string as plain text: each node's title
    // reaches it as an element made from the node's HTML.
    await check('the data set holds each title as an element made from its HTML', async () => {
      const data = await page.evaluate(() => nodes.get().map(({ title, ...node }) => {
        const parsed = document.createElement('div');
        parsed.innerHTML = nodesArray.find((stored) => stored.id === node.id).title;
        return { ...node, element: title instanceof HTMLElement, html: title.innerHTML === parsed.innerHTML };
      }));
      assert.deepEqual(data, expected.nodes.map(({ title, ...node }) => ({ ...node, element: true, html: true })));
    });

    const hovers = [
      ['p1', { text: '김_작가', underlined: ['김_작가'], pictures: [] }],
      ['pl', { text: '', underlined: [], pictures: ['seoul.png'] }],
      ['bs', { text: 'x\\', underlined: ['x\\'], pictures: [] }],
      ['ib', { text: '', underlined: [], pictures: ['dir\\'] }],
      ['b1', { text: '책_하나', underlined: [], pictures: [] }],
    ];
    for (const [id, shown] of hovers) {
      await check(`hovering ${id} shows its title as HTML`, async () => {
        await loadNetwork(page, pageUrl);
        assert.deepEqual(await hoverNode(page, id), shown);
      });
    }

    await check('the network draws every node and edge', async () => {
      const drawn = await page.evaluate(() => {
        const network = window.__networks[0];
        const canvas = document.querySelector('#mynetwork canvas');
        return {
          nodes: Object.keys(network.getPositions()).sort(),
          edges: edges.getIds().map((id) => network.getConnectedNodes(id).join('>')),
          canvas: canvas ? [canvas.clientWidth > 0, canvas.clientHeight > 0] : null,
        };
      });
      assert.deepEqual(drawn.nodes, expected.nodes.map((n) => n.id).sort());
      assert.deepEqual(drawn.edges, expected.edges.map((e) => `${e.from}>${e.to}`));
      assert.deepEqual(drawn.canvas, [true, true]);
    });

    const opens = [
      ['p1', `${webServer}/onto/author.htm`],
      ['p2', `${webServer}/onto/%EC%86%8C%EA%B0%9C.htm`],
      ['b2', 'http://books.example/b2?id=1&x=2'],
      ['t2', `${webServer}/onto/page.htm`],
    ];
    for (const [id, target] of opens) {
      await check(`selecting ${id} opens ${target}`, async () => {
        await loadNetwork(page, pageUrl);
        seen.navigations.length = 0;
        await clickNode(page, id);
        await page.waitForURL(target, { timeout: 3000 });
        assert.deepEqual(seen.navigations, [target]);
      });
    }
    for (const id of ['b1', 'pl', 't1', 'ib']) {
      await check(`selecting ${id} (no link) opens nothing`, async () => {
        await loadNetwork(page, pageUrl);
        seen.navigations.length = 0;
        const navigated = await clickNode(page, id);
        const selected = await page.evaluate(() => window.__networks[0].getSelectedNodes());
        assert.deepEqual(selected, [id], 'the click selected the node');
        assert.equal(navigated, null);
        assert.deepEqual(seen.navigations, []);
        assert.equal(page.url(), pageUrl);
      });
    }

    await check('no script error and nothing fetched from elsewhere', async () => {
      assert.deepEqual(seen.pageErrors, []);
      // vis-network's option check complains about the template's
      // hierarchical direction 'Left-Right', an option of a layout the page
      // leaves disabled; any other console error counts.
      const optionCheck = /Errors have been found in the supplied options object|Invalid option detected in "direction"/;
      assert.deepEqual(seen.consoleErrors.filter((text) => !optionCheck.test(text)), []);
      assert.deepEqual(seen.aborted, []);
    });
  } finally {
    await close();
  }

  // A file that gives one node id twice: the network library refuses a
  // second node of an id and then draws nothing, so the page must hold only
  // the first node of each id, with both links on it.
  await check('a repeated node id keeps the first node and the page draws', async () => {
    const repeatedUrl = `${webServer}/onto/repeated.htm`;
    const repeatedBytes = generatePage(netloom, path.join(here, '..', 'fixtures', 'browser_repeated_id.lst'), 'repeated');
    const other = await openBrowser(webServer, repeatedUrl, repeatedBytes, { width: 800, height: 600 });
    try {
      await other.page.goto(repeatedUrl);
      await other.page
        .waitForFunction(() => window.__networks && window.__networks.length === 1, null, { timeout: 10000 })
        .catch(() => null);
      assert.deepEqual(other.seen.pageErrors, []);
      const drawn = await other.page.evaluate(() => {
        const network = window.__networks[0];
        return {
          nodes: nodes.get().map((node) => `${node.id}:${node.label}`),
          positions: Object.keys(network.getPositions()).sort(),
          edges: edges.getIds().map((id) => network.getConnectedNodes(id).join('>')),
        };
      });
      assert.deepEqual(drawn, { nodes: ['P01:First', 'P02:Other'], positions: ['P01', 'P02'], edges: ['P02>P01', 'P01>P02'] });
    } finally {
      await other.close();
    }
  });
  console.log(`${passes} passed, ${failures} failed`);
  return failures === 0;
}

// ---- the screenshot --------------------------------------------------------------

async function screenshot(netloom, webServer, listFile, pngFile) {
  const name = path.basename(listFile).replace(/\..*$/, '');
  const pageUrl = `${webServer}/onto/${name}.htm`;
  const pageBytes = generatePage(netloom, listFile, name);
  const { page, seen, close } = await openBrowser(webServer, pageUrl, pageBytes, { width: 960, height: 640 });
  try {
    await loadNetwork(page, pageUrl);
    // Lets the layout find its shape before it is stopped.
    await page.waitForTimeout(6000);
    await settle(page);
    await page.waitForTimeout(300);
    await page.screenshot({ path: pngFile });
    if (seen.pageErrors.length) throw new Error(`script errors: ${seen.pageErrors.join('\n')}`);
  } finally {
    await close();
  }
  return true;
}

const [mode, netloomArgument, webServer, ...rest] = process.argv.slice(2);
// The program runs in a scratch folder: a relative path to it is taken from
// here, a bare name is looked up on the PATH.
const netloom = netloomArgument && netloomArgument.includes('/') ? path.resolve(netloomArgument) : netloomArgument;
let ok = false;
if (mode === 'test' && netloom && webServer) ok = await test(netloom, webServer);
else if (mode === 'screenshot' && rest.length === 2) ok = await screenshot(netloom, webServer, rest[0], rest[1]);
else console.error('usage: node netloom-browser.mjs test <netloom> <web server> | screenshot <netloom> <web server> <list file> <png>');
process.exit(ok ? 0 : 1);
